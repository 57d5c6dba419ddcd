#pragma once

// Umbrella header: every class a host may use.
#include "SpyOrvexExport.h"
#include "commun/ApplicIni.h"
#include "commun/MapperNomFamilleThesau.h"
#include "commun/SpyIni.h"
#include "commun/C_ApplVeh.h"
#include "commun/TraductionPays.h"
#include "trace/CTraceObjet.h"
#include "commun/C_XmlFile.h"
#include "commun/C_XmlTraceFile.h"
#include "commun/TransformString.h"
#include "ihm/CInfo.h"
#include "ihm/C_El_LigneDeCommande.h"
#include "trace/InfoOutilXML.h"

#pragma once

// Umbrella header: every class a host may use.
//
// Texts a host gives the library are Windows-1252 unless the environment
// holds SPYORVEX_SOURCE_ENCODING=UTF-8 when the library is first used: a
// host whose string literals are UTF-8 sets it, or they are saved
// double-encoded ("Ã©" for "é").
#include "SpyOrvexExport.h"
#include "commun/ApplicIni.h"
#include "commun/C_ApplVeh.h"
#include "commun/C_XmlFile.h"
#include "commun/C_XmlTraceFile.h"
#include "commun/InfosOutil.h"
#include "commun/MapperNomFamilleThesau.h"
#include "commun/ProjectionFichier.h"
#include "commun/SpyIni.h"
#include "commun/TraductionPays.h"
#include "commun/TransformString.h"
#include "commun/XMLViewer.h"
#include "composants/C_InfosUtilisateurRTNB.h"
#include "ihm/CInfo.h"
#include "ihm/C_El_LigneDeCommande.h"
#include "ihm/PortailOrvex.h"
#include "noeud/CTraceObjet.h"
#include "pvn/C_CrPVN.h"
#include "pvn/GestionnaireCRPVN.h"
#include "pvn/NomFichierPVN.h"
#include "pvn/PvnINI.h"
#include "trace/CItemEffaceDefaut.h"
#include "trace/CItemJdd.h"
#include "trace/CItemMpm.h"
#include "trace/CTraceChapitre.h"
#include "trace/CTraceItem.h"
#include "trace/CTraceItemArbre.h"
#include "trace/CTraceItemCalculateur.h"
#include "trace/CTraceItemCelArbre.h"
#include "trace/CTraceItemCodeVin.h"
#include "trace/CTraceItemDefaut.h"
#include "trace/CTraceItemFamilleCalculo.h"
#include "trace/CTraceItemGestComp.h"
#include "trace/CTraceItemListeArbre.h"
#include "trace/CTraceItemModifOpr.h"
#include "trace/CTraceItemOpr.h"
#include "trace/CTraceItemSys.h"
#include "trace/CTraceItemTlchFSAVE.h"
#include "trace/CTraceItemTlchFSAVEUlp.h"
#include "trace/CTraceItemVehicule.h"
#include "trace/CTraceObjetPhrase.h"
#include "trace/CTraceParTlcodValeur.h"
#include "trace/CTraceParamTelecod.h"
#include "trace/CTraceTelecodManuel.h"
#include "trace/C_AtmGestionnaireTrace.h"
#include "trace/C_GestTraceCour.h"
#include "trace/InfoClientVehiculeTrace.h"
#include "trace/InfoOutilXML.h"

// What a host sets up around the library: the current language, the screen
// back-end (and the keys of the script one), its main window with its header
// lines.
#include "ecran/Ecran.h"
#include "ecran/Script.h"
#include "os/HostWindow.h"
// The file helpers a host uses for its own files, so they go through the
// same file table as the library's: read a whole file, create a directory,
// delete a file.
#include "os/FichiersHote.h"
// Windows-1252, the code page of the library's texts in memory, and UTF-8,
// for a host that converts its texts at the border.
#include "os/CodePage.h"
#include "os/Utf8.h"
#include "phrases/Langue.h"

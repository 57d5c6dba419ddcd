#pragma once

#include <string>

// The measurement and communication hardware is simulated from a
// description file in the base directory, "Materiel.ini":
//   [BOITIER]  TypeBBP=<box type>   IdCMP=<measurement module id>
//   [CARTE]    Info<kind>=<text>    what the interface board answers
// Without the file no hardware is found and no board answers.
namespace materiel {

// Base directory + "Materiel.ini".
std::string FichierDescription();

} // namespace materiel

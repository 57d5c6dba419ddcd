/*
 * Runs the form in which the technician fills the chapter that heads a trace: a list of rows with
 * one edit open on the selected row. Values are copied from the chapter at construction, and Enter
 * moves the edit's text into m_valeurs. F2 then copies the rows marked in m_modifiee to the
 * chapter, if m_modification says that something changed. Moving by arrow or click reopens the
 * edit from the stored value, so text not confirmed by Enter is dropped. m_choix holds the choice
 * being edited, or -1 on a text row, and also decides whether the window or the edit has the
 * focus.
 */
#include "trace/TEvSaisieCliVehTrace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "debug/DebugStream.h"
#include "ihmbase/Key.h"
#include "ihmbase/PrintEngine.h"
#include "os/DateHeure.h"
#include "os/LocalTime.h"
#include "phrases/DicoMap.h"
#include "phrases/Dictionnaires.h"
#include "phrases/Langue.h"
#include "trace/InfoClientVehiculeTrace.h"

namespace {

// One row of the form: its label, its most characters and how it is edited.
enum Genre { TEXTE, LECTURE_SEULE, DATE, ALPHANUM, CHOIX };
// The longueur of a row becomes the edit's limit plus one in OuvrirEdit; choice rows leave it at 0
// because they have a fixed limit there.
struct Ligne {
    int phrase;
    const char* dico;
    unsigned longueur; // characters the edit takes
    Genre genre;
};
// The position in this table is the row number everywhere: in kChamps, in the list, in the LIGNE_
// constants and in the literal 2 that CopierDansChapitre uses for the date. Inserting or moving a
// row means changing all of them together.
const Ligne kLignes[TEvSaisieCliVehTrace::kNbLignes] = {
    {4980, "VELZEN", 100, TEXTE},          // client
    {5102, "VELZEN", 100, LECTURE_SEULE},  // adviser
    {30452, "VELZEN", 19, DATE},           // intervention date
    {3777, "VELZEN", 100, TEXTE},          // trace title
    {3899, "VELZEN", 17, ALPHANUM},        // VIN
    {54122, "THESAU", 100, TEXTE},         // mileage
    {40401, "VELZEN", 100, LECTURE_SEULE}, // dealer number
    {4986, "VELZEN", 0, CHOIX},            // safety
    {4987, "VELZEN", 0, CHOIX},            // fault
    {4988, "VELZEN", 120, TEXTE},          // part designation
    {5069, "VELZEN", 100, TEXTE},          // cause
    {5097, "VELZEN", 120, TEXTE},          // finding
    {5106, "VELZEN", 120, TEXTE},          // option
    {5104, "VELZEN", 120, TEXTE},          // diagnosed cause
    {5105, "VELZEN", 120, TEXTE},          // remedy
    {4991, "VELZEN", 100, TEXTE},          // registration
    {5038, "VELZEN", 0, CHOIX},            // result
};

// The chapter's text fields by row (null for the integer rows).
using Lecteur = const std::string& (InfoClientVehiculeTrace::*)() const;
using Ecrivain = bool (InfoClientVehiculeTrace::*)(const std::string&);
// Member pointers let the window load and store the text rows in a loop. Either may be null, so
// both are tested before use.
struct Champ {
    Lecteur lire;
    Ecrivain ecrire;
};
const Champ kChamps[TEvSaisieCliVehTrace::kNbLignes] = {
    {&InfoClientVehiculeTrace::GetClient, &InfoClientVehiculeTrace::SetClient},
    {&InfoClientVehiculeTrace::GetNomConseiller, &InfoClientVehiculeTrace::SetNomConseiller},
    {&InfoClientVehiculeTrace::GetDateIntervention, nullptr}, // its setter returns nothing
    {&InfoClientVehiculeTrace::GetNomFichierSave, &InfoClientVehiculeTrace::SetNomFichierSave},
    {&InfoClientVehiculeTrace::GetVinSaisieClient, &InfoClientVehiculeTrace::SetVinSaisieClient},
    {&InfoClientVehiculeTrace::GetKilometrage, &InfoClientVehiculeTrace::SetKilometrage},
    {&InfoClientVehiculeTrace::GetNumeroConcess, &InfoClientVehiculeTrace::SetNumeroConcess},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {&InfoClientVehiculeTrace::GetDesignationPiece, &InfoClientVehiculeTrace::SetDesignationPiece},
    {&InfoClientVehiculeTrace::GetCauseClApv, &InfoClientVehiculeTrace::SetCauseClApv},
    {&InfoClientVehiculeTrace::GetConstatation, &InfoClientVehiculeTrace::SetConstatation},
    {&InfoClientVehiculeTrace::GetOption, &InfoClientVehiculeTrace::SetOption},
    {&InfoClientVehiculeTrace::GetDiagnosticCause, &InfoClientVehiculeTrace::SetDiagnosticCause},
    {&InfoClientVehiculeTrace::GetRemedeIntervention,
     &InfoClientVehiculeTrace::SetRemedeIntervention},
    {&InfoClientVehiculeTrace::GetImmatriculation, &InfoClientVehiculeTrace::SetImmatriculation},
    {nullptr, nullptr},
};

// The window's notices, from the window framework's dictionary.
std::string Texte(const char* p_cle) {
    return dictionnaires::Texte("TEvSaisieCliVehTrace", "IHMBASE", p_cle);
}

constexpr int kIdListe = 1;
// Used when the first list was not measured and SetupWindow has to create another.
constexpr int kIdListeBis = 2;
constexpr int kIdEdit = 100;
// The longest value a row holds.
constexpr std::size_t kMaxValeur = 120;

// A parsed date with what the parser left over: reste is the text after the date, put back when
// the date is rewritten, and lus is the parser's result, which must be 6 for a complete date and
// time.
struct Date : os::DateHeure {
    std::string reste;
    int lus = 0;
};

Date LireDate(const std::string& p_texte) {
    Date d;
    d.lus = os::LireDateHeure(p_texte, d, d.reste);
    return d;
}

} // namespace

// ------------------------------------------------------------ date validator

TEvCVEditDateValid::TEvCVEditDateValid() {
    // The year is read once, when the validator is created, and serves as the centre of the
    // accepted range for as long as it lives.
    SYSTEMTIME t;
    GetLocalTime(&t);
    m_annee = t.wYear;
}

// Repairs values that arise while digits are overwritten one by one, and does not refuse anything
// itself: IsValid does that afterwards. Typing 3 over the first digit of day 05 gives 35, which
// becomes 30 so that the second digit can follow. In the same way month 09 with a 1 gives 19, then
// 10, and hour 09 with a 2 gives 29, then 20.
bool TEvCVEditDateValid::IsValidInput(std::string& p_texte, bool) {
    Date d = LireDate(p_texte);
    if (d.lus < 6)
        return true; // nothing to correct in a text that is not a date yet
    // Typing 0 over the first digit of day 10 gives 00, which IsValid would refuse; it becomes 01.
    if (d.jour == 0)
        d.jour = 1;
    if (d.mois == 0)
        d.mois = 1;
    if (d.jour >= 32 && d.jour <= 39)
        d.jour = 30;
    if (d.mois >= 13 && d.mois <= 19)
        d.mois = 10;
    if (d.heure >= 24 && d.heure <= 29)
        d.heure = 20;
    p_texte = os::EcrireDateHeure(d) + d.reste;
    return true;
}

// Adds the length of the month to IsValid: 31/04 passes there and fails here. It is kept out of
// the typing check, so that a date can pass through an impossible day while its day and month are
// changed in turn.
bool TEvCVEditDateValid::IsDateReelle(const std::string& p_texte) {
    // This test must come first: it guarantees a month from 1 to 12, without which kJours would be
    // read out of bounds.
    if (!IsValid(p_texte))
        return false;
    const Date d = LireDate(p_texte);
    static const int kJours[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Leap years follow the Gregorian rule: 2024 is one, 2100 is not, 2000 was.
    const bool bissextile = (d.annee % 4 == 0 && d.annee % 100 != 0) || d.annee % 400 == 0;
    const int jours = d.mois == 2 && bissextile ? 29 : kJours[d.mois - 1];
    return d.jour <= jours;
}

// Checks each part on its own, with day 31 allowed in every month. The year may be one off the
// current one: a validator created in 2024 takes 2023 to 2025.
bool TEvCVEditDateValid::IsValid(const std::string& p_texte) {
    const Date d = LireDate(p_texte);
    return d.lus == 6 && d.jour >= 1 && d.jour <= 31 && d.mois >= 1 && d.mois <= 12 &&
           d.annee >= m_annee - 1 && d.annee <= m_annee + 1 && d.heure >= 0 && d.heure <= 23 &&
           d.minute >= 0 && d.minute <= 59 && d.seconde >= 0 && d.seconde <= 59;
}

// ------------------------------------------------------------ edits

TEvCVEditTrace::TEvCVEditTrace(TWindow* p_parent, int p_id, const std::string& p_texte,
                               unsigned p_limite, bool p_editable, bool p_alphaNum)
    : CCustomEdit(p_parent, p_id, p_texte, p_limite, p_editable) {
    if (p_alphaNum)
        SetValidator(new TValidAlphaNum());
}

// Sorts the keys: 0 stays in the edit, 1 goes to the parent while the edit keeps the focus, 2 goes
// to the parent along with the focus. Left and right are not listed, so they still move the caret
// in a text row.
int TEvCVEditTrace::Renvoi(unsigned p_touche) {
    switch (static_cast<int>(p_touche)) {
    case VK_UP:
    case VK_DOWN:
        return 1;
    case VK_TAB:
    case VK_RETURN:
    case VK_F1:
    case VK_F2:
    case VK_F4:
    case VK_F7:
    case VK_F8:
    case VK_F9:
        return 2;
    default:
        return 0;
    }
}

void TEvCVEditTrace::EvKeyDown(unsigned p_touche, unsigned p_repetition, unsigned p_flags) {
    const int renvoi = Renvoi(p_touche);
    if (renvoi == 0 || !Parent) {
        CCustomEdit::EvKeyDown(p_touche, p_repetition, p_flags);
        return;
    }
    // Posted, not sent: the form's answer to Enter or an arrow destroys this edit, so the handler
    // must be finished before the form gets the key.
    Parent->PostMessage(WM_KEYDOWN, p_touche, 0);
    if (renvoi == 2) {
        SPY_DEBUG << "TEvCVEditTrace::EvKeyDown, envoi du message à la fenêtre parent";
        Parent->SetFocus();
    }
}

// Uses the same sorting as EvKeyDown, so the parent gets the release of a key as well as its
// press. The focus is not moved here.
void TEvCVEditTrace::EvKeyUp(unsigned p_touche, unsigned p_repetition, unsigned p_flags) {
    const int renvoi = Renvoi(p_touche);
    if (renvoi == 0 || !Parent) {
        CCustomEdit::EvKeyUp(p_touche, p_repetition, p_flags);
        return;
    }
    Parent->PostMessage(WM_KEYUP, p_touche, 0);
    if (renvoi == 2)
        SPY_DEBUG << "TEvCVEditTrace::EvKeyUp, envoi du message à la fenêtre parent";
}

TEvCVEditDate::TEvCVEditDate(TWindow* p_parent, int p_id, const std::string& p_texte,
                             unsigned p_limite)
    : TEvCVEditTrace(p_parent, p_id, p_texte, p_limite, true) {
    SetValidator(new TEvCVEditDateValid());
    SetCaret(0); // overwrite mode starts on the first digit
}

// Overwrites one digit instead of inserting, which keeps the length and the separators of the
// date. The change is tried on a copy of the text, so a refused digit leaves both the shown text
// and the caret as they were.
void TEvCVEditDate::EvChar(unsigned p_caractere, unsigned, unsigned) {
    const char c = static_cast<char>(p_caractere);
    if (IsReadOnly() || !IsEditable() || !((c >= '0' && c <= '9') || c == ' '))
        return;
    std::string texte = GetText();
    std::size_t pos = static_cast<std::size_t>(GetCaret());
    // The separators stay where they are.
    while (pos < texte.size() && !(texte[pos] >= '0' && texte[pos] <= '9'))
        ++pos;
    if (pos >= texte.size())
        return;
    texte[pos] = c;
    TValidator* v = GetValidator();
    // IsValidInput runs first because it may correct the copy; IsValid then judges the corrected
    // text.
    if (v && (!v->IsValidInput(texte, false) || !v->IsValid(texte))) {
        SPY_DEBUG << "TEvCVEditDate::EvChar : date refusee " << texte;
        return;
    }
    SetText(texte);
    // The caret jumps over separators: in "31/01/2024", a digit typed at position 1 moves it to 3,
    // the first digit of the month. After the last digit it rests at the end of the text, where
    // further digits are ignored.
    std::size_t suivant = pos + 1;
    while (suivant < texte.size() && !(texte[suivant] >= '0' && texte[suivant] <= '9'))
        ++suivant;
    SetCaret(static_cast<int>(std::min(suivant, texte.size())));
}

// ------------------------------------------------------------ list

TEvSaisieCliVehTraceList::TEvSaisieCliVehTraceList(TWindow* p_parent, int p_id,
                                                   const Textes& p_libelles,
                                                   const Textes& p_valeurs, bool p_droiteGauche)
    : TListBox(p_parent, p_id), m_libelles(p_libelles), m_valeurs(p_valeurs),
      m_droiteGauche(p_droiteGauche) {
    // Added before Create, since the style is needed when the window is made: it gives each row
    // its own height.
    Attr.Style |= LBS_OWNERDRAWVARIABLE;
}

// Lays out one row as lines of text, label and value side by side. MeasureItem counts these lines
// and DrawItem joins them, so a row's height and its content agree as long as both go through
// here. An index outside the table gives one empty line.
std::vector<std::string> TEvSaisieCliVehTraceList::Colonnes(int p_index) const {
    if (p_index < 0 || p_index >= kNbLignes)
        return {""};
    const auto i = static_cast<std::size_t>(p_index);
    const int largeur = GetLargeur();
    // The value side is the wider one in both directions. With 80 characters, left to right, the
    // label column has 32 and its text 30, the value text 46. Right to left, the value comes first
    // with a column of 44 and text of 42, and the label text has 34.
    const int gauche = largeur * (m_droiteGauche ? 55 : 40) / 100;
    // Each text keeps one character free on both sides.
    const int texteGauche = std::max(1, gauche - 2);
    const int texteDroite = std::max(1, largeur - gauche - 2);
    const std::string& g = m_droiteGauche ? m_valeurs[i] : m_libelles[i];
    const std::string& d = m_droiteGauche ? m_libelles[i] : m_valeurs[i];
    const auto cg = Couper(g, texteGauche);
    const auto cd = Couper(d, texteDroite);
    std::vector<std::string> lignes;
    // Runs to the longer of the two columns; the shorter one is filled with blanks so that the
    // right column stays aligned.
    for (std::size_t l = 0; l < std::max(cg.size(), cd.size()); ++l) {
        std::string ligne = " " + (l < cg.size() ? cg[l] : "");
        ligne.resize(static_cast<std::size_t>(gauche), ' ');
        ligne += " " + (l < cd.size() ? cd[l] : "");
        while (!ligne.empty() && ligne.back() == ' ')
            ligne.pop_back();
        lignes.push_back(ligne);
    }
    return lignes;
}

// The height is a number of text lines, and the flag notes that the list was measured at least
// once.
int TEvSaisieCliVehTraceList::MeasureItem(int p_index) {
    m_mesureFaite = true;
    return static_cast<int>(Colonnes(p_index).size());
}

std::string TEvSaisieCliVehTraceList::DrawItem(int p_index) const {
    std::string texte;
    for (const std::string& l : Colonnes(p_index))
        texte += (texte.empty() ? "" : "\n") + l;
    return texte;
}

// ------------------------------------------------------------ window

TEvSaisieCliVehTrace::TEvSaisieCliVehTrace(TWindow* p_parent, InfoClientVehiculeTrace* p_chapitre)
    : C_RTWndBase(p_parent, "TEvSaisieCliVehTrace"), m_chapitre(p_chapitre) {
    for (int l = 0; l < kNbLignes; ++l) {
        const auto i = static_cast<std::size_t>(l);
        std::string libelle = GetDicoMapPhrase(kLignes[i].phrase, kLignes[i].dico);
        // Asterisks in the dictionary phrases are dropped from the labels shown and printed.
        libelle.erase(std::remove(libelle.begin(), libelle.end(), '*'), libelle.end());
        m_libelles[i] = libelle;
        m_lectureSeule[i] = kLignes[i].genre == LECTURE_SEULE ? 1 : 0;
    }
    // Without a chapter the form still has its labels, with empty values, and CopierDansChapitre
    // does nothing.
    if (!m_chapitre) {
        SPY_DEBUG << "TEvSaisieCliVehTrace : pas de chapitre";
        return;
    }
    m_securite = m_chapitre->GetSecurite();
    m_panne = m_chapitre->GetPanne();
    m_resultat = m_chapitre->GetResultat();
    for (int l = 0; l < kNbLignes; ++l) {
        const auto i = static_cast<std::size_t>(l);
        if (kChamps[i].lire)
            m_valeurs[i] = (m_chapitre->*kChamps[i].lire)().substr(0, kMaxValeur);
    }
    // The choice rows have no text getter in kChamps, so their text is derived from the integers
    // read above.
    m_valeurs[LIGNE_SECURITE] = TexteChoix(LIGNE_SECURITE, m_securite);
    m_valeurs[LIGNE_PANNE] = TexteChoix(LIGNE_PANNE, m_panne);
    m_valeurs[LIGNE_RESULTAT] = TexteChoix(LIGNE_RESULTAT, m_resultat);
}

TEvSaisieCliVehTrace::~TEvSaisieCliVehTrace() {
    // The edit goes before the list, and both before the base window they have as parent.
    m_edit.reset();
    m_liste.reset();
}

// Results 1, 2 and 3 have their own phrases; the other choice rows know 1 and 0. Any other number
// asks the dictionary for phrase 0.
std::string TEvSaisieCliVehTrace::TexteChoix(int p_ligne, int p_valeur) {
    int phrase = 0;
    if (p_ligne == LIGNE_RESULTAT)
        phrase = p_valeur == 1 ? 5034 : p_valeur == 2 ? 5100 : p_valeur == 3 ? 5035 : 0;
    else
        phrase = p_valeur == 1 ? 3180 : p_valeur == 0 ? 3181 : 0;
    return GetDicoMapPhrase(phrase, "VELZEN");
}

bool TEvSaisieCliVehTrace::EstChoix(int p_ligne) {
    return p_ligne >= 0 && p_ligne < kNbLignes &&
           kLignes[static_cast<std::size_t>(p_ligne)].genre == CHOIX;
}

int TEvSaisieCliVehTrace::GetLigne() const {
    // -1 stands for no list, so callers check the sign before using the row as an index.
    return m_liste ? m_liste->GetSelIndex() : -1;
}

const std::string& TEvSaisieCliVehTrace::GetLibelle(int p_ligne) const {
    // A static empty string, because the method returns a reference that must outlive the call.
    static const std::string vide;
    return p_ligne >= 0 && p_ligne < kNbLignes ? m_libelles[static_cast<std::size_t>(p_ligne)]
                                               : vide;
}

const std::string& TEvSaisieCliVehTrace::GetValeur(int p_ligne) const {
    static const std::string vide;
    return p_ligne >= 0 && p_ligne < kNbLignes ? m_valeurs[static_cast<std::size_t>(p_ligne)]
                                               : vide;
}

void TEvSaisieCliVehTrace::CreerListe(int p_id) {
    m_liste = std::make_unique<TEvSaisieCliVehTraceList>(
        this, p_id, m_libelles, m_valeurs, SM_GlobalExternalData::gObj()->IsDroiteAGauche());
    m_liste->Create();
    // Strings are added in table order, which makes the list index equal to the row number.
    for (int l = 0; l < kNbLignes; ++l)
        m_liste->AddString(m_libelles[static_cast<std::size_t>(l)]);
}

void TEvSaisieCliVehTrace::SetupWindow() {
    C_RTWndBase::SetupWindow();
    CreerListe(kIdListe);
    // A list that was not measured is destroyed and created once more under the second identifier.
    // Showing and selecting come after this, so that they act on the list that is kept.
    if (!m_liste->MeasureItemCompleted()) {
        SPY_DEBUG << " !!!! TEvSaisieCliVehTraceList::measureItemCompleted : !!!! FALSE !!!!!";
        SPY_DEBUG << "TEvSaisieCliVehTrace::SetupWindow : PB vu ";
        m_liste.reset();
        CreerListe(kIdListeBis);
    }
    m_liste->Show(SW_SHOW);
    m_liste->SetSelIndex(0);
    SetBitmapVK(Key::F2, "SauveF2.bmp");
    // F2 is off until the first Paint turns it on.
    SetUnavailableVkey(Key::F2);
    MettreAJourTouches();
    OuvrirEdit();
}

void TEvSaisieCliVehTrace::CleanupWindow() {
    m_edit.reset();
    C_RTWndBase::CleanupWindow();
}

// MettreAJourTouches keeps F2 only if it is already available, so the call after SetAvailableVkey
// is the one that puts it in the set.
void TEvSaisieCliVehTrace::Paint() {
    MettreAJourTouches();
    SetAvailableVkey(Key::F2);
    MettreAJourTouches(); // keeps the bar in its order
    C_RTWndBase::Paint();
}

// Rebuilds the set of active keys from the selected row: no Up on the first row, no Down on the
// last. F2 and F7 are carried over only if they were available before the call; the others are
// added each time.
void TEvSaisieCliVehTrace::MettreAJourTouches() {
    const int ligne = GetLigne();
    SetOfKey touches;
    for (int id : {Key::F2, Key::F7})
        if (IsAvailableVkey(id))
            touches.Add(id);
    touches.Add(Key::F8);
    touches.Add(Key::F9);
    touches.Add(Key::ENTER);
    if (ligne >= 1)
        touches.Add(Key::UP);
    if (ligne < kNbLignes - 1)
        touches.Add(Key::DOWN);
    touches.Add(Key::LEFT);
    touches.Add(Key::RIGHT);
    SetAvailableVkey(touches);
    // On a read-only row Enter only moves on.
    const bool lectureSeule = ligne >= 0 && m_lectureSeule[static_cast<std::size_t>(ligne)];
    SetLabelVK(Key::ENTER, Key::Libelle(lectureSeule ? Key::TAB : Key::ENTER));
}

void TEvSaisieCliVehTrace::FermerEdit() {
    m_edit.reset();
}

// Replaces the edit by one for the selected row, always filled from the stored value. The row's
// kind decides the class, the limit, the read-only state and who gets the focus.
void TEvSaisieCliVehTrace::OuvrirEdit() {
    const int ligne = GetLigne();
    if (ligne < 0)
        return;
    const auto i = static_cast<std::size_t>(ligne);
    std::snprintf(m_tampon, sizeof m_tampon, "%s", m_valeurs[i].c_str());
    FermerEdit();
    // Reset before the row's kind is looked at: a choice left over from the previous row would
    // make EvSetFocus and Imprimer keep the focus away from a text edit.
    m_choix = -1;
    SetHelpText("");
    const Ligne& def = kLignes[i];
    if (def.genre == DATE) {
        m_edit = std::make_unique<TEvCVEditDate>(this, kIdEdit, m_tampon, 20);
        SetHelpText(GetDicoMapPhrase(30453, "VELZEN"));
    } else {
        if (ligne == LIGNE_SECURITE)
            m_choix = m_securite != 0 ? 1 : 0;
        else if (ligne == LIGNE_PANNE)
            m_choix = m_panne != 0 ? 1 : 0;
        else if (ligne == LIGNE_RESULTAT)
            m_choix = m_resultat;
        // The limit is one more than the characters accepted: 17 for the VIN gives 18, and
        // DecrireCorps subtracts the one again for its notice. The date edit's 20 is its 19
        // characters plus one.
        const unsigned limite = def.genre == CHOIX ? 101 : def.longueur + 1;
        m_edit = std::make_unique<TEvCVEditTrace>(this, kIdEdit, m_tampon, limite,
                                                  def.genre != CHOIX, def.genre == ALPHANUM);
    }
    m_edit->Create();
    m_edit->Show(SW_SHOW);
    m_edit->SetReadOnly(def.genre == CHOIX || def.genre == LECTURE_SEULE);
    // On a choice row the window keeps the focus, so that left and right reach EvVKey instead of
    // moving a caret.
    if (def.genre == CHOIX)
        SetFocus();
    else
        m_edit->SetFocus();
    Invalidate();
}

// Takes the edit's text into the row and returns whether it differs from the stored one. Choices
// are detected the same way, since the arrows rewrite the edit's text: from safety 0, Right sets
// m_choix to 1 and shows the other phrase, and Enter then finds a new text and stores 1 in
// m_securite. A read-only row, or no open edit, stores nothing.
bool TEvSaisieCliVehTrace::StockerLigne() {
    const int ligne = GetLigne();
    if (ligne < 0 || !m_edit)
        return false;
    const auto i = static_cast<std::size_t>(ligne);
    if (m_lectureSeule[i])
        return false;
    const std::string texte = m_edit->GetText().substr(0, kMaxValeur);
    const bool change = texte != m_valeurs[i];
    if (change)
        m_valeurs[i] = texte;
    if (ligne == LIGNE_SECURITE)
        m_securite = m_choix == 1 ? 1 : 0;
    else if (ligne == LIGNE_PANNE)
        m_panne = m_choix == 1 ? 1 : 0;
    else if (ligne == LIGNE_RESULTAT)
        m_resultat = m_choix;
    // Cleared only after the integers above have been taken from it.
    m_choix = -1;
    m_liste->RedessinerItem(ligne);
    // Marked even when the text is unchanged; whether anything is copied at all depends on
    // m_modification.
    m_modifiee[i] = 1;
    return change;
}

// Writes the marked rows to the chapter's fields; its records stay as they were until
// ConstruireChapitre runs. Both marks are cleared at the end, so pressing F2 again does nothing
// until another change is stored.
void TEvSaisieCliVehTrace::CopierDansChapitre() {
    if (!m_modification || !m_chapitre)
        return;
    for (int l = 0; l < kNbLignes; ++l) {
        const auto i = static_cast<std::size_t>(l);
        if (!m_modifiee[i])
            continue;
        // The date is handled by name because its entry in kChamps has no setter.
        if (l == 2)
            m_chapitre->SetDateIntervention(m_valeurs[i]);
        else if (l == LIGNE_SECURITE)
            m_chapitre->SetSecurite(m_securite);
        else if (l == LIGNE_PANNE)
            m_chapitre->SetPanne(m_panne);
        else if (l == LIGNE_RESULTAT)
            m_chapitre->SetResultat(m_resultat);
        else if (kChamps[i].ecrire)
            (m_chapitre->*kChamps[i].ecrire)(m_valeurs[i]);
    }
    m_modifiee.fill(0);
    m_modification = 0;
}

void TEvSaisieCliVehTrace::Deplacer(int p_ligne) {
    if (!m_liste)
        return;
    // Limited to the table, so Enter on the last row reopens that same row instead of leaving the
    // list.
    m_liste->SetSelIndex(std::clamp(p_ligne, 0, kNbLignes - 1));
    MettreAJourTouches();
    OuvrirEdit();
}

void TEvSaisieCliVehTrace::ClicLigne(int p_ligne) {
    // A click outside the rows is ignored, whereas Deplacer would bring it to the nearest row.
    if (!m_liste || p_ligne < 0 || p_ligne >= kNbLignes)
        return;
    FermerEdit();
    Deplacer(p_ligne);
}

// Commands act on the stored values, the arrow keys on the selection or on the choice being
// edited. Only Enter stores a row, and only F2 passes the stored rows to the chapter.
void TEvSaisieCliVehTrace::EvVKey(int p_id, int p_type) {
    const int ligne = GetLigne();
    if (p_type == EVT_COMMANDE) {
        switch (p_id) {
        case Key::ENTER:
            // A date that is no day of the calendar is not stored: the row
            // stays, its notice says why.
            if (DateImpossible()) {
                // DateImpossible is true only with an edit open, so m_edit can be used without a
                // test here.
                SPY_DEBUG << "TEvSaisieCliVehTrace : date impossible refusee " << m_edit->GetText();
                // Typing starts again on the day.
                m_edit->SetCaret(0);
                m_edit->SetFocus();
                Invalidate();
                return;
            }
            // The mark is set but not cleared here, so confirming an unchanged row does not cancel
            // an earlier change.
            if (StockerLigne())
                m_modification = 1;
            Deplacer(ligne + 1);
            return;
        case Key::F2:
            CopierDansChapitre();
            return;
        case Key::F8:
            Imprimer();
            return;
        default:
            return; // F7 and F9: the caller reads them
        }
    }
    switch (p_id) {
    case Key::UP:
        if (ligne > 0) {
            FermerEdit();
            Deplacer(ligne - 1);
        }
        return;
    case Key::DOWN:
        FermerEdit();
        Deplacer(ligne + 1);
        return;
    case Key::LEFT:
    case Key::RIGHT:
        if (ligne == LIGNE_SECURITE || ligne == LIGNE_PANNE)
            m_choix = m_choix == 0 ? 1 : 0;
        else if (ligne == LIGNE_RESULTAT)
            m_choix = p_id == Key::RIGHT ? m_choix % 3 + 1 : (m_choix + 1) % 3 + 1;
        else
            return;
        // Shows the new choice without storing it; StockerLigne later compares this text with the
        // row's value.
        if (m_edit)
            m_edit->SetText(TexteChoix(ligne, m_choix));
        return;
    default:
        return;
    }
}

void TEvSaisieCliVehTrace::EvSetFocus(HWND) {
    // When the window gets the focus on a text row, it hands it to the edit. On a choice row
    // m_choix is not -1 and the window keeps it.
    if (m_choix == -1 && m_edit && m_edit->IsWindow() && m_edit->IsValid())
        m_edit->SetFocus();
}

void TEvSaisieCliVehTrace::DecrireCorps(ecran::Description& p_description) const {
    if (!m_liste) {
        C_RTWndBase::DecrireCorps(p_description);
        return;
    }
    p_description.lignes = m_liste->Lignes();
    p_description.selection = m_liste->GetSelIndex();
    if (m_edit) {
        p_description.edition = true;
        p_description.texteEdition = m_edit->GetText();
        p_description.curseur = m_edit->GetCaret();
        const int ligne = GetLigne();
        // One notice at most is given, in this order: read-only row, impossible date, limit
        // reached.
        if (ligne >= 0 && m_lectureSeule[static_cast<std::size_t>(ligne)]) {
            p_description.lectureSeule = true;
            p_description.avis = Texte("LECTURE_SEULE");
        } else if (DateImpossible()) {
            p_description.avis = Texte("DATE_IMPOSSIBLE");
        } else if (m_edit->LimiteAtteinte()) {
            std::string avis = Texte("LIMITE_ATTEINTE");
            // The first asterisk of the phrase is replaced by the number of characters accepted,
            // 17 on the VIN row. A phrase without one is shown as it is.
            const std::size_t etoile = avis.find('*');
            if (etoile != std::string::npos)
                avis.replace(etoile, 1, std::to_string(m_edit->GetTextLimit() - 1));
            p_description.avis = avis;
        }
    }
}

// Applies to the date row only. A text that fails IsValid counts as impossible too, not just a day
// missing from its month.
bool TEvSaisieCliVehTrace::DateImpossible() const {
    const int ligne = GetLigne();
    if (ligne < 0 || kLignes[static_cast<std::size_t>(ligne)].genre != DATE || !m_edit)
        return false;
    // The cast gives null when the edit has no validator or one of another type, and the date then
    // passes as possible.
    auto* valideur = dynamic_cast<TEvCVEditDateValid*>(m_edit->GetValidator());
    return valideur && !valideur->IsDateReelle(m_edit->GetText());
}

std::vector<std::string> TEvSaisieCliVehTrace::LignesImpression() const {
    std::vector<std::string> lignes;
    // Prints the stored values: text still in the edit and not confirmed by Enter does not appear.
    for (int l = 0; l < kNbLignes; ++l)
        lignes.push_back(m_libelles[static_cast<std::size_t>(l)] + " : " +
                         m_valeurs[static_cast<std::size_t>(l)]);
    return lignes;
}

void TEvSaisieCliVehTrace::Imprimer() {
    StringVector lignes;
    for (const std::string& l : LignesImpression())
        lignes.push_back(l);
    CGenericPrintEngine impression(this, GetHeaderText(0), GetHeaderText(1), GetHeaderText(2),
                                   GetHeaderText(3), lignes, GetHelpText());
    impression.SetNomDocument("saisie_client");
    impression.Imprimer();
    // The print's question took the focus: the form gets it back, with what
    // was being typed.
    if (m_choix == -1 && m_edit)
        m_edit->SetFocus();
    else
        SetFocus();
}

#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "ecran/Ecran.h"
#include "ihmbase/Key.h"
#include "owl/Window.h"

// The key-bar window of the window framework: a header band of four texts,
// a body, a bar of function keys and a help line. Only the keys made
// available are reported: GetKey gives the last available key pressed.
class C_RTWndBase : public TWindow, public ecran::Vue {
public:
    // Event types given to EvVKey.
    enum E_TYPE_EVT { EVT_COMMANDE = 0, EVT_DEPLACEMENT = 1 };

    explicit C_RTWndBase(TWindow* p_parent, const std::string& p_nom = "C_RTWndBase");
    ~C_RTWndBase() override;

    // Creates the window; mode 1 is the full-screen key-bar window.
    virtual bool InitWindow(int p_mode = 1);
    // Fits the window to the client zone of the screen. The screen
    // back-ends always draw a window over the whole screen: nothing to do.
    virtual void InitZoneClient();

    void SetHeaderAllText(const std::string& p_t1, const std::string& p_t2, const std::string& p_t3,
                          const std::string& p_t4);
    void SetHeaderText(int p_index, const std::string& p_texte);
    std::string GetHeaderText(int p_index) const;
    void SetHelpText(const std::string& p_texte) { m_aide = p_texte; }
    const std::string& GetHelpText() const { return m_aide; }

    // Makes one key available (at the end of the bar) or unavailable.
    void SetAvailableVkey(int p_id, bool p_disponible = true);
    // Exactly these keys, in this order.
    void SetAvailableVkey(const SetOfKey& p_touches);
    void SetUnavailableVkey(int p_id) { SetAvailableVkey(p_id, false); }
    bool IsAvailableVkey(int p_id) const { return m_touches.Contains(p_id); }
    const SetOfKey& GetAvailableVkeys() const { return m_touches; }
    // The bitmap's name gives the key its label ("SauveF2.bmp": Save).
    void SetBitmapVK(int p_id, const std::string& p_bitmap);
    void SetLabelVK(int p_id, const std::string& p_libelle);
    std::string GetLabelVK(int p_id) const;

    // The last available key pressed; Key::NONE after ResetKey.
    Key GetKey() const { return m_touche; }
    void ResetKey() { m_touche = Key(Key::NONE); }
    // Draws the key bar (the whole screen) again.
    void AfficherTouches();

    // Shows the window on top of the screen.
    void Afficher();
    void Cacher();
    // Paints the window now.
    void Update();
    // Draws the screen again.
    void Refresh();

    // Body lines.
    void SetLignes(const std::vector<std::string>& p_lignes);
    void AjouterLigne(const std::string& p_ligne);
    void EffacerLignes();
    const std::vector<std::string>& GetLignes() const { return m_lignes; }
    void SetSelection(int p_index);
    int GetSelection() const { return m_selection; }

    const std::string& GetNom() const { return m_nom; }

    ecran::Description Decrire() const override;
    LRESULT WindowProc(UINT p_msg, WPARAM p_w, LPARAM p_l) override;

protected:
    // Called for each available key pressed, after GetKey reports it:
    // EVT_COMMANDE for function keys, Enter, Tab, Escape and answers,
    // EVT_DEPLACEMENT for the arrows.
    virtual void EvVKey(int p_id, int p_type);
    // The identifier the window offers for a keyboard key; Key::NONE when
    // the key is not available. Escape stands for F9 (leave) when the window
    // offers F9 and not Escape itself.
    virtual int ToucheOfferte(unsigned p_vk) const;
    // Adds the body (and an edit field) to the description.
    virtual void DecrireCorps(ecran::Description& p_description) const;
    // The description without its body: header, keys, help line.
    ecran::Description Cadre() const;
    // Lines of body the screen gives this window as it is described now
    // (0: no limit).
    int LignesEcran() const;
    // Rows a page key moves a list by: what the screen shows, less the row
    // kept in sight; 10 on a screen without a limit.
    int LignesParPage() const;

    void EvKeyDown(unsigned p_touche, unsigned p_repetition, unsigned p_flags) override;
    void Paint() override;

private:
    std::string m_nom;
    std::array<std::string, 4> m_entetes;
    std::string m_aide;
    SetOfKey m_touches;
    std::map<int, std::string> m_libelles;
    Key m_touche;
    std::vector<std::string> m_lignes;
    int m_selection = -1;
    int m_mode = 0;
};

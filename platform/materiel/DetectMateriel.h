#pragma once

// Detection of the tool's hardware (measurement hardware library).
class DetectMateriel {
public:
    // The module identifier when no measurement module is present.
    static constexpr int ID_CMP_ABSENT = -17;

    // Detects the hardware now.
    DetectMateriel();

    // The box type; 0 when none is detected.
    int GetTypeBBP() const { return m_typeBBP; }
    // The measurement module's identifier, ID_CMP_ABSENT when there is none.
    int GetIdCMP() const { return m_idCMP; }

private:
    int m_typeBBP = 0;
    int m_idCMP = ID_CMP_ABSENT;
};

#pragma once

#include <string>

// Kinds of information the interface board gives.
enum T_COM_BoardInfo : int {
    BOARD_INFO_SERIE = 1,
    BOARD_INFO_VERSION = 6,
    BOARD_INFO_BANNIERE = 7,
};

// A command sent to the tool's interface board (communication library).
class CmdCom {
public:
    virtual ~CmdCom() = default;
    // Sends the command and waits for the answer; false when the board does
    // not answer.
    virtual bool run() = 0;
};

// Asks the interface board for one kind of information.
class CmdComInfoCarte : public CmdCom {
public:
    void setTypeInfo(T_COM_BoardInfo p_type) { m_type = p_type; }
    bool run() override;
    // The answer of the last successful run; empty otherwise.
    const std::string& getInfo() const { return m_info; }

private:
    T_COM_BoardInfo m_type = BOARD_INFO_VERSION;
    std::string m_info;
};

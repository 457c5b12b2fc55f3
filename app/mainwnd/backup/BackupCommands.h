#pragma once
// The backup program's command texts as codes, and the answers' effect on the backup state.
#include <QByteArray>
#include <QList>

#include <optional>

namespace backup {

// Backup states kept in the application context.
constexpr int kStateNone = 0;
constexpr int kStateRecording = 2;
constexpr int kStateIdle = 3;

constexpr int kStartTimeoutMs = 30000;
constexpr int kConnectTimeoutMs = 5000;
constexpr int kQuitGiveUpSeconds = 45;
constexpr int kWatchdogTickMs = 1000;

constexpr const char kProgramName[] = "Halcor3";
constexpr const char kStartErrorKey[] = "Tip.Start backup error!";
constexpr const char kBrokeDownKey[] = "Tip.The backup progress brake down!";
constexpr const char kWaitQuitKey[] = "Tip.Waite for backup process to quit!";
constexpr const char kPromptTitleKey[] = "System.Prompt";

// The text of `code`; other codes leave `text` unchanged.
void BackupCommandText(int code, QByteArray& text);
// The code whose text equals `text` exactly; no match leaves `code` unchanged.
void BackupCommandCode(const QByteArray& text, int& code);
// The backup state an answer sets, or none for answers that change nothing.
std::optional<int> StateForAnswer(const QByteArray& answer);

// Collects answer bytes and hands out complete lines: an answer counts only once its line feed
// is in, and lines that arrive together come out one by one. More bytes without a line feed than
// any answer has are no answer: they are dropped, nothing more is taken until Clear, and the
// caller drops the connection, so a peer cannot make the client hold unbounded bytes.
class CAnswerLines {
public:
    QList<QByteArray> Feed(const QByteArray& bytes);
    bool HasPartial() const { return !m_partial.isEmpty(); }
    bool IsOverlong() const { return m_overlong; }
    void Clear()
    {
        m_partial.clear();
        m_overlong = false;
    }

private:
    QByteArray m_partial;
    bool m_overlong = false;
};

}  // namespace backup

#pragma once
// One connection to the control port, on its own descriptor: lines in, answers out. A client may
// shut down its write side after its commands (`nc -N`, `nc -q1`): the connection then stays open
// until every command received before the end of input is answered, and closes after that.
#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <string>

namespace devsim {

class ControlClient : public QObject {
 public:
  using Execute = std::function<std::string(const std::string& line)>;

  // Takes ownership of the connected descriptor `fd`.
  ControlClient(int fd, Execute execute, QObject* parent);
  ~ControlClient() override;

 private:
  void readInput();
  // Answers every whole line received so far; false when a line is longer than allowed.
  bool answerCompleteLines();
  void answerLine(std::string line);
  void writeOutput();
  void finish();

  int fd_;
  Execute execute_;
  QSocketNotifier readable_;
  QSocketNotifier writable_;
  std::string input_;
  std::string output_;
  bool inputEnded_ = false;
};

}  // namespace devsim

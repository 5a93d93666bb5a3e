#pragma once

#include <QString>
#include <stdexcept>

namespace sorel {

// A failure the user must read: its text is French and names what is wrong
// (file, table, column, row, value).
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

}  // namespace sorel

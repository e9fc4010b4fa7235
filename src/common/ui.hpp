// What the core needs from a front end: the message line, modal message boxes, the busy pointer,
// letting pending events run, and putting the focus on one of the two folder boxes. The window,
// the command line and the tests each implement it.
#pragma once

#include <string>

namespace k5vx {

enum class MsgIcon { None, Information, Exclamation, Question, Critical };
enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };
// The two folder boxes of the window: Text1 holds the destination, Text2 the source.
enum class FolderBox { Destination, Source };

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // The message line (Label3); "" clears it.
  virtual void SetStatus(const std::string& text) = 0;
  // A modal message box; an empty title stands for the program's default title.
  virtual MsgAnswer ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons,
                                const std::string& title) = 0;
  // The hourglass pointer on (true) or the default pointer back (false).
  virtual void SetBusy(bool busy) = 0;
  // Lets pending window events run once.
  virtual void DoEvents() = 0;
  // Gives the box the focus with its whole text selected.
  virtual void FocusBox(FolderBox box) = 0;
  // A note that is not a message box: for instance that the run waits for another converter.
  virtual void Notice(const std::string& text) { (void)text; }
};

}  // namespace k5vx

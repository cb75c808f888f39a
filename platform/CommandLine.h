#pragma once
// A program's command line, read the same way by every Kestrane program:
//  - an option is written in full, as --help shows it ("--depuis", "-h"); one
//    that takes a value has it after '=' ("--depuis=01/09/2025") or as the
//    next argument, whatever that looks like ("--depuis --csv" asks for the
//    day "--csv", which the program then refuses as a date);
//  - options may come before, between and after the other arguments; an
//    option given twice keeps its last value;
//  - "--" ends the options: what follows is arguments, even "-x.txt";
//  - any other argument that starts with '-' ("-" too: no program reads its
//    standard input) is an option the program does not know.
// Arguments and values are argv's own bytes, so a file is opened by the very
// name it was given as.
//
// A line can be read in two steps: the option every program shares
// (--database, platform/DatabaseName.h) is taken out first, and the window
// program leaves Qt's options (-platform, -style…) to QApplication. Such a
// reading keeps what it does not know, in order, for the next reader, instead
// of refusing it; the "--" that ends the options is kept with what follows.

#include <span>
#include <string_view>
#include <vector>

struct COption {
  std::string_view spelling;  // "--depuis", "-h"
  bool takesValue = false;
};

class CCommandLine {
 public:
  enum class Others { Refused, Kept };
  enum class Fault {
    None,
    UnknownOption,   // "--tableau", "-x"
    MissingValue,    // "--depuis" as the last argument
    UnexpectedValue  // "--csv=oui"
  };
  struct CGiven {
    std::string_view spelling;  // as the program's table writes it
    const char* value;          // nullptr for an option that takes none
  };

  // argv[0] is the program; argv[argc] is not read.
  CCommandLine(int argc, const char* const* argv, std::span<const COption> options, Others others = Others::Refused);

  // The options given, in the order given.
  const std::vector<CGiven>& Given() const { return m_given; }
  bool Has(std::string_view spelling) const;
  // The option's last value; nullptr when it was not given.
  const char* Value(std::string_view spelling) const;
  // The arguments that are not options, in order; a reading that keeps what it
  // does not know holds that here too.
  const std::vector<const char*>& Arguments() const { return m_arguments; }

  bool IsMalformed() const { return m_fault != Fault::None; }
  // What is wrong with the line, and the argument that is (the first such).
  Fault GetFault() const { return m_fault; }
  const char* FaultyArgument() const { return m_faultyArgument; }

 private:
  void SetFault(Fault fault, const char* argument);

  std::vector<CGiven> m_given;
  std::vector<const char*> m_arguments;
  Fault m_fault = Fault::None;
  const char* m_faultyArgument = nullptr;
};

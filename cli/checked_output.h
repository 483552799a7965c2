// Standard output with every write checked.
//
// std::cout is routed through a buffer that hands its bytes to stdio (so the
// order with anything else written to stdout stays as written) and remembers
// the first write that fails, with its errno. At the end of the program
// Finish() flushes and turns a failure into an exit status: a closed pipe
// ends the program quietly, as a pipe ends any Unix tool; every other failure
// (a full disk, /dev/full, an I/O error) is a message and exit status 3.
#ifndef VARNEL_CLI_CHECKED_OUTPUT_H
#define VARNEL_CLI_CHECKED_OUTPUT_H

#include <streambuf>

namespace varnel_cli {

class CheckedStdout : public std::streambuf {
 public:
  CheckedStdout();            // installs itself as the buffer of std::cout
  ~CheckedStdout() override;  // puts the previous buffer back

  // Flushes standard output; exitCode when everything was written, else the
  // status of a failed output (after the message, if any).
  int Finish(int exitCode);

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int sync() override;

 private:
  bool Write(const char* data, size_t size);

  std::streambuf* previous_;
  int error_ = 0;  // errno of the first failed write, 0 while none failed
};

}  // namespace varnel_cli

#endif

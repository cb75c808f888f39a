#pragma once
// File permissions that hold for the tests too. The tests run as root on the
// build machines, and root ignores permission bits: a read-only file stays
// writable to it. What lets root through is a few capabilities, which a
// thread can set aside for a while and a child process can give up for good;
// a user without them obeys the permission bits already.

// Sets aside, for the calling thread and until destroyed, the capabilities
// that override file permissions. The engine runs on the calling thread, so
// the stores it drives meet the permissions a user meets.
class ObeyFilePermissions {
 public:
  ObeyFilePermissions();
  ~ObeyFilePermissions();
  ObeyFilePermissions(const ObeyFilePermissions&) = delete;
  ObeyFilePermissions& operator=(const ObeyFilePermissions&) = delete;

 private:
  unsigned m_effective = 0;  // the thread's effective set before (lower 32 capabilities)
  bool m_changed = false;
};

// For a child process between fork and exec (QProcess::setChildProcessModifier):
// the program it runs never has those capabilities, even as root.
void GiveUpFilePermissionOverrides();

// Whether the calling thread can open path for writing, or create a file in
// folder: what a test checks before it trusts a read-only file to be one.
bool CanWriteFile(const char* path);
bool CanCreateIn(const char* folder);

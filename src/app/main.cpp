// main.cpp: the process entry; starts the platform layer and hands the command line to WinMain.
#include "app/Shell.h"
#include "platform/platform.h"
#include "platform/win32.h"

int main(int argc, char** argv) {
  if (int status = platform::Start(argc, argv); status != 0) return status;
  int result = WinMain(platform::ProgramInstance(), nullptr, const_cast<char*>(GetCommandLineA()), SW_SHOWDEFAULT);
  platform::Stop();
  return result;
}

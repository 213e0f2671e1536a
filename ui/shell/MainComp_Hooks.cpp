// The window-tool commands: only the library manager window's buttons send them.

#include "ui/shell/MainComp.h"

void MainComp::windowToolClicked (WinMovCan* source, int command)
{
    libraryWindowToolClicked (source, command);
}

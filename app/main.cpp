// The program Tavren3: everything happens in the start-up steps.
#include "app/mainwnd/startup/RunProgram.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv);
}

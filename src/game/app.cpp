// The program's main block: the application, its title, the main form, the loop.
#include "Main.h"

#include <exception>

int main()
{
    Application->Initialize();
    Application->Title = "Quillmere";
    try {
        Application->CreateForm(MainForm);
    } catch (const std::exception& E) {
        // An error that leaves the form's construction ends the program.
        Application->ShowErrorBox("Application Error", E.what());
        return 1;
    }
    Application->Run();
    return Application->ExitCode();
}

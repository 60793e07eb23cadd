// compattatore: with no arguments, compiles the fixed scenario and writes its files beside the
// executable; with arguments (console builds: every system's, and compattatore.com on Windows),
// runs one of the author's commands. Installed in a system program folder (/usr/bin), the
// default run refuses rather than write there.

#include <csignal>
#include <exception>
#include <filesystem>
#include <new>
#include <string>

#include "app/form1.hpp"
#include "ground/files.hpp"
#ifdef COMPATTATORE_TOOLKIT
#include "app/command_run.hpp"
#endif

// Windows shows the real window; elsewhere, and in the Windows console program, the console
// stands in for it.
#if defined(_WIN32) && !defined(COMPATTATORE_CONSOLE)
#include "platform/win32_platform.hpp"
using run_platform = compattatore::win32_platform;
#else
#include "platform/console_platform.hpp"
using run_platform = compattatore::console_platform;
#endif
#if defined(_WIN32) && defined(COMPATTATORE_CONSOLE)
#include "platform/win32_console.hpp"
#endif

int main(int argc, char** argv) {
    using namespace compattatore;
#if defined(_WIN32) && defined(COMPATTATORE_CONSOLE)
    console_session session;
    argc = session.argc();
    argv = session.argv();
#endif
#ifdef SIGXFSZ
    // Past a file-size limit a write must fail with EFBIG and be reported like a full disk,
    // not kill the process with a half-written temporary file.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    run_platform platform;
#ifdef COMPATTATORE_TOOLKIT
    // Arguments name one of the author's commands; without any the run is the fixed scenario.
    if (argc > 1) return run_toolkit_guarded(argc, argv);
#else
    if (argc > 1) {
        platform.fail("takes no arguments", exit_status::usage);
    }
#endif
    try {
        const std::filesystem::path folder = application_path(argv[0]);
#ifndef _WIN32
        if (is_system_program_folder(folder)) {
            platform.fail(folder.string() +
                              " holds the system's programs, not a run's files: copy the program "
                              "to a folder of your own and run it there, or give the author's "
                              "commands a folder (compattatore sources --all -o FOLDER)",
                          exit_status::file_failure);
        }
#endif
        Form1 form(folder, platform);
        form.Form_Load();
    } catch (const file_error& e) {
        platform.fail(e.what(), exit_status::file_failure);
    } catch (const std::bad_alloc&) {
        platform.fail("out of memory", exit_status::failure);
    } catch (const std::exception& e) {
        platform.fail(e.what(), exit_status::failure);
    } catch (...) {
        platform.fail("unexpected failure", exit_status::failure);
    }
    return exit_status::ok;
}

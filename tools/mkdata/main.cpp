// mkdata --source <repo>/data OUTDIR: writes OUTDIR/VEXODATA/.
// mkdata --install FROM RUN_DIR [--reset]: installs the files written into
// FROM into the run directory, keeping the user's changed files (see install.h).
#include <iostream>
#include <string>

#include "tools/mkdata/install.h"
#include "tools/mkdata/mkdata.h"

namespace {

// Exit status 2 means a wrong command line; main returns 1 when the work itself fails and 0 on
// success.
int usage()
{
    std::cerr << "usage: mkdata --source <repo>/data OUTDIR\n"
                 "       mkdata --install FROM RUN_DIR [--reset]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string source, install_from, out;
    bool reset = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but stands last fails the i + 1 < argc test, falls through
        // to the final branch and is reported as unexpected. So is a second output directory.
        if (a == "--source" && i + 1 < argc)
            source = argv[++i];
        else if (a == "--install" && i + 1 < argc)
            install_from = argv[++i];
        else if (a == "--reset")
            reset = true;
        else if (out.empty() && !a.empty() && a[0] != '-')
            out = a;
        else {
            std::cerr << "mkdata: unexpected argument \"" << a << "\"\n";
            return usage();
        }
    }
    // The two empty() results are equal when both modes or neither were given, so exactly one must
    // be chosen; --reset is accepted only with --install.
    if (out.empty() || source.empty() == install_from.empty() || (reset && install_from.empty()))
        return usage();
    try {
        if (!install_from.empty()) {
            // In this mode out is the run directory itself; in the other it is the parent in which
            // run_all creates VEXODATA.
            const auto r = mkdata::install(install_from, out, reset);
            std::cout << "mkdata: installed " << r.installed.size() << " and updated "
                      << r.updated.size() << " files in " << out << "\n";
            const std::string kept = mkdata::kept_line(r);
            if (!kept.empty())
                std::cout << "mkdata: " << kept << "\n";
            // Installing ends here, so one call either installs or writes data and does not do
            // both.
            return 0;
        }
        const auto job = mkdata::run_all(source, out);
        std::cout << "mkdata: wrote " << job.written.size() << " files into " << job.out << "\n";
    } catch (const mkdata::Failure& f) {
        std::cerr << "mkdata: " << f.what() << "\n";
        return 1;
    }
    return 0;
}

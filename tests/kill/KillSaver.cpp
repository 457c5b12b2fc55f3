// The child of the kill test: runs one kind of save with the program's own code, once, or over
// and over, alternating its two versions, until the test kills it. After each save it posts the
// operation-log row a page posts and writes one byte to its standard output, so the test knows
// saves are under way.
//
//   kill_saver <root> <kind> once a|b
//   kill_saver <root> <kind> loop
#include "tests/kill/SaveKinds.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: kill_saver <root> <kind> once a|b | loop\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const killtest::SaveKind* kind = killtest::FindSaveKind(QString::fromLocal8Bit(argv[2]));
    if (kind == nullptr) {
        std::fprintf(stderr, "unknown kind %s\n", argv[2]);
        return 2;
    }
    if (std::strcmp(argv[3], "once") == 0 && argc == 5) {
        const bool b = std::strcmp(argv[4], "b") == 0;
        return kind->save(root, b) && killtest::PostSaveLog(root, 0) ? 0 : 1;
    }
    if (std::strcmp(argv[3], "loop") != 0)
        return 2;
    for (int n = 1;; ++n) {
        if (!kind->save(root, n % 2 == 1) || !killtest::PostSaveLog(root, n)) {
            std::fprintf(stderr, "save %d of %s failed\n", n, kind->name);
            return 1;
        }
        const char tick = '.';
        if (::write(STDOUT_FILENO, &tick, 1) != 1)
            return 1;
    }
}

#include "tests/soak/SanitizerReports.h"

#include <QList>

namespace soak {

QStringList SanitizerReports(const QByteArray& output)
{
    // The headers the address, leak, thread and undefined-behaviour sanitizers begin a report with.
    static const char* const kMarkers[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "WARNING: ThreadSanitizer",
                                           ": runtime error: "};
    QStringList reports;
    for (const QByteArray& line : output.split('\n')) {
        for (const char* marker : kMarkers) {
            if (line.contains(marker)) {
                reports << QString::fromLocal8Bit(line.trimmed());
                break;
            }
        }
    }
    return reports;
}

}  // namespace soak

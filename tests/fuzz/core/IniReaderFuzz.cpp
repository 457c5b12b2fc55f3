// Config.ini and the other INI-style files the program reads at start-up.
#include "app/core/util/IniReader.h"
#include "tests/fuzz/support/FuzzTarget.h"
#include "tests/fuzz/support/TempFileInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CIniReader reader(fuzz::WriteScratchFile(data, size, QStringLiteral("Config.ini")));
    (void)reader.Value(QStringLiteral("Basic/Title"));
    (void)reader.Value(QString());
    return 0;
}

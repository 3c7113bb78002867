// The test build's main for a fuzz target: runs the target once on every
// file named, or on every file inside each folder named. Folders that do not
// exist are skipped, so a target without regressions needs no empty folder;
// but a replay that finds no input at all fails, since it checked nothing.
#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
// Called first when the target has one, as libFuzzer does.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) __attribute__((weak));

namespace {

int RunFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    std::fprintf(stderr, "%s\n", qPrintable(path));
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    int failed = 0;
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const QFileInfo info(arg);
        if (info.isDir()) {
            QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                failed += RunFile(it.next());
                ++inputs;
            }
        } else if (info.exists()) {
            failed += RunFile(arg);
            ++inputs;
        }
    }
    std::fprintf(stderr, "%d inputs\n", inputs);
    if (inputs == 0) {
        std::fprintf(stderr, "no input found: nothing was replayed\n");
        return 1;
    }
    return failed == 0 ? 0 : 1;
}

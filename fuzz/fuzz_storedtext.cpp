// Feeds arbitrary stored texts to the readers of the settings. The input is
// one text, taken as UTF-8 (invalid bytes included) and also as raw UTF-16.
#include "prefs/StoredText.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace quelvaro::prefs::storedText;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void readAll(QStringView text)
{
    const auto number = readLeadingInteger(text);
    if (number && !number->overflow) {
        // The digits after the blanks and the sign, without leading zeros,
        // are the number written back.
        const QString written = QString::number(number->value);
        const QString magnitude = written.startsWith(u'-') ? written.mid(1) : written;
        check(text.contains(magnitude));
    }
    const qint64 lo = std::numeric_limits<qint64>::min(), hi = std::numeric_limits<qint64>::max();
    check(readInteger(text, lo, hi).has_value() == (number && !number->overflow));
    if (const auto v = readInteger(text, 1, 100))
        check(*v >= 1 && *v <= 100);

    if (const auto color = readBgColor(text)) {
        check(color->size() == 7 && color->at(0) == u'#');
        for (qsizetype i = 1; i < 7; ++i)
            check(QStringLiteral("0123456789abcdef").contains(color->at(i)));
        check(color->compare(text, Qt::CaseInsensitive) == 0);
    }
    // A name read back is the name the mode is stored by.
    if (const auto mode = readColorMode(text))
        check(colorModeText(*mode) == text);
    check(readFlag(text) == (text == u"true"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    readAll(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    // Unpaired surrogates and anything else UTF-8 decoding would not produce.
    QString utf16(qsizetype(size / 2), Qt::Uninitialized);
    if (size >= 2)
        std::memcpy(utf16.data(), data, (size / 2) * 2);
    readAll(utf16);
    return 0;
}

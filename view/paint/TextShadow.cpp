/*
 * Converts shadows to and from a QVariantList, keeping their order so the first still lies on top.
 */
#include "view/paint/TextShadow.h"

namespace quelvaro::view {

QVariantList TextShadow::toList(const std::vector<TextShadow> &shadows)
{
    QVariantList list;
    list.reserve(qsizetype(shadows.size()));
    for (const TextShadow &s : shadows)
        list << QVariant::fromValue(s);
    return list;
}

std::vector<TextShadow> TextShadow::fromList(const QVariantList &list)
{
    std::vector<TextShadow> shadows;
    shadows.reserve(size_t(list.size()));
    for (const QVariant &v : list) {
        // Entries that are not shadows are dropped.
        if (v.canConvert<TextShadow>())
            shadows.push_back(v.value<TextShadow>());
    }
    return shadows;
}

} // namespace quelvaro::view

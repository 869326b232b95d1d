// The rules between records of the catalogue: what lies in a field or on a land parcel
// covers no more than it.

#include "core/catalogue.h"

namespace core {

namespace {

// clang-format off

// What lies in a field, its area (m², or ha) within the field's.
AreaRule InField(std::string inner, std::string area, double unit, std::string link,
                 std::string noun, std::vector<std::string> told) {
    return {std::move(inner), std::move(area), unit, std::move(link), "parcellak", "Parckod",
            "Ter", "", "", "", std::move(noun), std::move(told), ""};
}

std::vector<AreaRule> Rules() {
    return {
        // A field lies on the land parcels it is linked to, within their areas together.
        {"parcellak", "Ter", 1, "Parckod", "Tablak", "Tableid", "Ter",
         "Szhelyrajzi", "Parcellakod", "Helysz", "tábla", {"Evj", "Parcsor", "Hazmeg"}, "Aktiv"},
        InField("ElvMuv", "Ter", 1, "Tablakod", "művelet", {"Datum", "Muvnev"}),
        InField("Tervelvmuv", "Ter", 1, "Tablakod", "tervezett művelet", {"Datum", "Muvnev"}),
        InField("legnaplo", "Ter", 1, "Parcid", "legeltetés", {"Legkezd", "Faj"}),
        InField("Vismajor", "Vister", 10000, "Parcid", "vis major eset", {"Bejido", "Visok"}),
    };
}

// clang-format on

} // namespace

const std::vector<AreaRule>& AreaRules() {
    static const std::vector<AreaRule> rules = Rules();
    return rules;
}

} // namespace core

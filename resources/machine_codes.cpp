/*
 * Finds the next free machine code and checks that a machine's house number is not already used.
 * Both read the machine tables through the data set or session they are given.
 */
#include "machine_codes.h"

#include "platform/db/dataset.h"
#include "platform/sys/text.h"
#include "platform/ui/dialogs.h"
#include "register/unique_names.h"

#include <algorithm>
#include <charconv>

namespace res {

std::string NextMachineCode(db::TDataSet& machines) {
    // Starting at 100001 keeps the result above the no-machine code. For example, codes 100000,
    // 100007 and "X1" give "100008", and an empty set gives "100001".
    long next = kFirstMachineCode;
    for (machines.First(); !machines.Eof(); machines.Next()) {
        const std::string code = machines.FieldByName("Gepkod").AsString();
        long value = 0;
        // The whole text must parse as a number, so "12a" or a code with a blank around it is
        // skipped.
        auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), value);
        if (error == std::errc() && end == code.data() + code.size())
            next = std::max(next, value + 1);
    }
    machines.First();
    return std::to_string(next);
}

bool HouseNumberTaken(db::Session& session, const std::string& table, const std::string& field,
                      const std::string& number, const std::string& code,
                      const std::string& stored) {
    const std::string_view typed = sys::trim(number);
    // A blank number, a number kept as stored on an existing machine, or a number no other own
    // machine in use has, returns false with no message.
    if (typed.empty() || (!code.empty() && sys::equalsNoCase(typed, sys::trim(stored))) ||
        !reg::NameTaken(session, table, field, number, "Gepkod", code, "Tul = 0"))
        return false;
    ui::MessageDlg("Ilyen háziszámú gép már van: " + std::string(typed) + "!", ui::mtWarning,
                   ui::mbOK);
    return true;
}

} // namespace res

/*
 * Keeps the rules for repeating a failed call: their text form, their order and the built-in
 * defaults. A rule sorts by the text of its reason, which getDescription loads on first use and
 * caches; setValue and Read clear that cache so that text and number stay in step. RuleFor looks
 * in the stored table first and then in the defaults, so its caller gets a rule even when the
 * table is empty or throws an Exc_Exception.
 */
#include "settings/cnt_retry_setting.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/gfccast.h"
#include "classes/base/stm_manip.h"
#include "settings/aps_record_io.h"

namespace {

bool IsKnownReason(int reason) {
    return reason >= Cnt_Retry_Setting::kFirstReason && reason <= Cnt_Retry_Setting::kLastReason;
}

// The reason's text from the program's strings; empty when the string is missing.
CString LoadReasonText(int reason) {
    CString text;
    // The string ids follow the reasons without gaps: NoDialTone (4) gives 15279 + (4 - 1) =
    // 15282.
    if (IsKnownReason(reason)) text.LoadString(Cnt_Retry_Setting::kFirstReasonStringId + (reason - Cnt_Retry_Setting::kFirstReason));
    return text;
}

int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

}  // namespace

Cnt_Retry_Setting::Cnt_Retry_Setting(int reason, int retries, int wait)
    : m_reason(reason), m_retries(retries), m_wait(wait) {}

std::ostream& Cnt_Retry_Setting::Write(std::ostream& os) const {
    return os << Stm_OutVersion(kVersion) << Stm_OutOpen << m_reason << Stm_OutSeparator << m_retries
              << Stm_OutSeparator << m_wait << Stm_OutSeparator << Stm_OutClose;
}

std::istream& Cnt_Retry_Setting::Read(std::istream& is) {
    if (!Aps_ReadKnownVersion(is, kVersion, "Cnt_Retry_Setting")) return is;
    // Locals take the numbers first, so a text that breaks off halfway changes no member.
    int reason = 0, retries = 0, wait = 0;
    is >> Stm_InOpen;
    Aps_ReadInt(is, reason) >> Stm_InSeparator;
    Aps_ReadInt(is, retries) >> Stm_InSeparator;
    Aps_ReadInt(is, wait) >> Stm_InSeparator >> Stm_InClose;
    if (!is) return is;
    m_version = kVersion;
    m_reason = reason;
    m_retries = retries;
    m_wait = wait;
    m_description.Empty();
    return is;
}

bool Cnt_Retry_Setting::HasDescription() const {
    if (!IsKnownReason(m_reason)) return false;
    return !getDescription().IsEmpty();
}

int Cnt_Retry_Setting::Compare(const Gfc_Contained& other) const {
    const Cnt_Retry_Setting& rule = Gfc_Reference_Cast<const Cnt_Retry_Setting>(other);
    // The text order needs a text on both sides. If one lacks it the numbers decide, which also
    // keeps getDescription from throwing here.
    if (!HasDescription() || !rule.HasDescription()) return Sign(m_reason - rule.m_reason);
    return Sign(getDescription().CompareNoCase(rule.getDescription()));
}

const CString& Cnt_Retry_Setting::getDescription() const {
    if (!IsKnownReason(m_reason))
        EXC_THROW(new Exc_Bad_Parameter("Cnt_Retry_Setting", "reasonDescription", "m_reasonId",
                                        "no string id for m_reasonId"));
    if (m_description.IsEmpty()) m_description = LoadReasonText(m_reason);
    return m_description;
}

void Cnt_Retry_Setting::setValue(int reason) {
    if (reason != m_reason) m_description.Empty();
    m_reason = reason;
}

namespace {

struct Default_Rule {
    int reason, retries, wait;
};
constexpr Default_Rule kDefaultRules[] = {
    {Cnt_Retry_Setting::BusySignal, 20, 1},     {Cnt_Retry_Setting::NoAnswer, 10, 10},
    {Cnt_Retry_Setting::LostConnection, 3, 3},  {Cnt_Retry_Setting::NoDialTone, 1, 30},
    {Cnt_Retry_Setting::UnableToConnect, 1, 60}, {Cnt_Retry_Setting::CallRejected, 2, 60},
    {Cnt_Retry_Setting::ModemInUse, 2, 30},
};

}  // namespace

void Cnt_Retry_Settings_Container::fillDefaults() {
    for (const Default_Rule& rule : kDefaultRules) {
        Cnt_Retry_Setting setting(rule.reason, rule.retries, rule.wait);
        Insert(&setting);
    }
}

Cnt_Retry_Setting Cnt_Retry_Settings_Container::RuleFor(int reason) {
    try {
        Cnt_Retry_Settings_Container table;
        Cnt_Retry_Setting key(reason);
        // The key needs no retries or wait, since Compare looks at the reason alone. The rule is
        // returned by value because the table ends with this block.
        if (table.GetCount() > 0 && table.Contains(&key)) return *table.Find(&key);
    } catch (Exc_Exception* e) {
        EXC_END(e);
    }
    for (const Default_Rule& rule : kDefaultRules)
        if (rule.reason == reason) return Cnt_Retry_Setting(rule.reason, rule.retries, rule.wait);
    return Cnt_Retry_Setting(reason, 0, 0);
}

// The persisted connection settings records. The base writes and reads nothing; each record
// calls its base first, then streams its own version mark and fields in the record text form
// (stm_manip.h). A reader takes the fields only of the version it knows; any other version
// fails the stream and leaves the record as it was.
//
//   Cnt_Socket_Settings       < 1 >port ,host
//   Cnt_Socket_Ils_Settings   (the socket part) < 1 >user id ,directory server
//   Cnt_Tapi_Settings         < 1 >country id ,country code ,country text ,area code ,
//                             phone number ,device name ,permanent line id ,dialing rules (0/1)
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>

class Cnt_Base_Settings {
public:
    virtual std::istream& Read(std::istream& is);
    virtual std::ostream& Write(std::ostream& os) const;
    virtual ~Cnt_Base_Settings();
};

class Cnt_Socket_Settings : public Cnt_Base_Settings {
public:
    static constexpr UINT kDefaultPort = 23;
    static constexpr int kVersion = 1;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;

    UINT m_port = kDefaultPort;
    CString m_host;
    int m_version = kVersion;
};

class Cnt_Socket_Ils_Settings : public Cnt_Socket_Settings {
public:
    // The system's own directory server.
    static const char* const kDefaultDirectoryServer;

    Cnt_Socket_Ils_Settings();
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;

    CString m_userId;
    CString m_directoryServer;
    int m_ilsVersion = kVersion;
};

// The modem connection settings: the number to dial (country, area, number), whether the
// dialling rules of the current location turn it into the dialable one, and the line (its
// name and the permanent id the telephony gives it).
class Cnt_Tapi_Settings : public Cnt_Base_Settings {
public:
    static constexpr int kVersion = 1;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;

    DWORD m_countryId = 1;
    DWORD m_countryCode = 1;
    CString m_countryText;  // the country's name and its code in parentheses
    CString m_areaCode;
    CString m_phoneNumber;
    CString m_deviceName;   // the line's name
    DWORD m_permanentLineId = 0;
    bool m_useDialingRules = true;
    int m_version = kVersion;
};

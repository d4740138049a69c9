// Aps_Xfer_Settings: an entry's file-transfer settings (one record per entry, qualified by the
// entry's name, in "\File Transfer Settings Table"): the transfer parameters both sides of a
// transfer read (Xfr_GeneralParameters), the running estimate of the transfer rate with this
// person, which the file-send task feeds, and the rename mode the "Receiving" page offers.
//
// Text form (registry stream; no opening parenthesis: the record begins with its version):
//   < 1 > ,<rate estimate> ,<transfer parameters> ,<rename mode>)<line end>
// e.g. "< 1 > ,((0 ,2880) ,0 ,10) ,< 1 >(1 ,1 ,...) ,4)". The entry name is not stored. Reading
// throws Exc_Database code 0 "Unsupported version." for a version other than 1 (the transfer
// parameters inside refuse theirs the same way); a damaged text fails the stream and leaves the
// record as it was. A record read with an empty receive folder gets the default folder.
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>

#include "classes/base/gfc_uint64.h"
#include "settings/aps_record.h"
#include "classes/win32/files/utl_throughput.h"
#include "classes/transport/transfer/xfr_general_parameters.h"
#include "settings/aps_table.h"

class Aps_Xfer_Settings : public Aps_Registry_Record<Aps_Xfer_Settings>, public Xfr_GeneralParameters {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kTableName = "\\File Transfer Settings Table";
    // The rate a new estimate starts from (bytes per second) and the samples it averages.
    static constexpr unsigned kInitialRate = 2880;
    static constexpr int kRateWindow = 10;
    // The folder, on the volume of the Windows directory, that receives files by default.
    static constexpr const char* kDefaultReceiveFolderName = "\\Kestravon Deliveries";
    // The sheet's caption.
    static constexpr const char* kTitle = "Receiving Properties";

    // The page's rename list, in its order, and the rename mode it stores (4 + position).
    enum RenameMode {
        RenameExistingSequentially = 4,
        RenameReceivedSequentially = 5,
        RenameExistingUsingDate = 6,
        RenameReceivedUsingDate = 7,
    };

    explicit Aps_Xfer_Settings(const CString& entryName = CString());
    Aps_Xfer_Settings(const Aps_Xfer_Settings& other) = default;
    Aps_Xfer_Settings& operator=(const Aps_Xfer_Settings& other) = default;
    ~Aps_Xfer_Settings() override = default;

    // One override serves the record, its registry side and the transfer parameters: the
    // parameters' own text is written inside the record's by a qualified call.
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    // The entry names, case counting: -1, 0 or 1.
    int Compare(const Gfc_Contained& other) const override;

    const CString& getName() const { return m_entryName; }
    void setName(const CString& entryName) { m_entryName = entryName; }

    // A rate of 0 says nothing about the line and is ignored; any other joins the estimate.
    void addRateSample(const Gfc_uInt64& rate);
    const Utl_Throughput& getRateEstimate() const { return m_rate; }

    int getRenameMode() const { return m_renameMode; }
    void setRenameMode(int mode) { m_renameMode = mode; }

    // The receiver's existing-file action for a rename mode: its codes order the choices
    // existing+counter 4, existing+date 5, received+counter 6, received+date 7, the page's list
    // existing+counter, received+counter, existing+date, received+date.
    static int ExistingFileActionOfRenameMode(int renameMode);
    // The rename mode that shows an existing-file action of 4 to 7; 0 for any other action.
    static int RenameModeOfExistingFileAction(int action);

    // "\Kestravon Deliveries" on the volume of the Windows directory ("C:\Kestravon Deliveries").
    static CString DefaultReceiveFolder();

    static CString getTitle() { return kTitle; }

private:
    Utl_Throughput m_rate{Gfc_uInt64(kInitialRate), kRateWindow};
    CString m_entryName;
    int m_renameMode = RenameExistingSequentially;
};

class Aps_Xfer_Settings_Container : public Aps_Table<Aps_Xfer_Settings_Container, Aps_Xfer_Settings> {};

#pragma once

#include <QString>

// The page scanner of the scan window, over SANE. The first device SANE reports is used; one
// page is scanned per StartScan and written as a JPEG into OutputFile.
class TImgScan {
public:
    TImgScan();
    ~TImgScan();
    TImgScan(const TImgScan&) = delete;
    TImgScan& operator=(const TImgScan&) = delete;

    // Non-zero when a scanner can be used.
    int ScannerAvailable();
    // Opens the first scanner; false when none could be opened (StartScan then fails).
    bool OpenScanner();
    // Scans one page into OutputFile. 0 when a page was scanned and written; non-zero otherwise
    // (no scanner open, the device refused or broke off, the file could not be written).
    int StartScan();
    // Closes the scanner; harmless when it is not open.
    void CloseScanner();
    bool IsOpen() const { return handle_ != nullptr; }

    // Where StartScan writes the page (JPEG).
    QString OutputFile;
    // Kept for callers that set it; SANE takes its options from the device's defaults.
    int Option14 = 0;
    // Why the last StartScan failed, for the log.
    QString LastError() const { return lastError_; }

private:
    bool scanPage();

    void* handle_ = nullptr;
    bool initialised_ = false;
    QString lastError_;
};

#pragma once
// The user manual carried inside the program (resource :/PDFFILE/MANUALVELMO): written to disk
// on demand as "Manual VELMO.pdf", beside the executable when that folder can be written, else in
// the temporary folder, and opened with the desktop's PDF viewer. The temporary copy is created
// without following links and only where no file is; a file already there is used only when it is
// a regular file of this user's with the manual's contents. The main window removes the copy when
// it closes, and only when this run wrote it. None of these routines throws. The executable's
// folder and the viewer come from dialogos.h, which tests answer.

#include <QString>

namespace velmo {

// Makes sure a copy of the manual exists and puts its full path in `Caminho`. Returns false when
// it can be written nowhere; `Caminho` then holds the temporary folder's attempt.
bool ExtrairManual(QString& Caminho);
// Asks the desktop to open `Arquivo` with its viewer; true when a viewer was started.
bool ExecutarArquivo(const QString& Arquivo);
// The "A&juda" button of every page: extracts and opens the manual, or says why it could not.
void AbrirAjuda();

// The temporary folder: TEMP when set and not empty; else a folder only this user can enter,
// never a shared one: XDG_RUNTIME_DIR, or "velmo-UID" in the system's temporary folder, created
// with mode 0700 and used only when it is a folder of this user's that others cannot enter.
// Empty when there is none.
QString PastaTemporariaManual();
// PastaTemporariaManual() + "/Manual VELMO.pdf"; empty when there is no such folder.
QString CaminhoManualTemporario();
// Removes the temporary copy if this run wrote it and the file there is still that copy.
void RemoverManualTemporario();

}  // namespace velmo

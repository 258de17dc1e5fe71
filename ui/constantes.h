#pragma once
// The program's fixed names, resource paths, file names and limits, defined here and nowhere else.

#include <QString>

namespace velmo {

// The caption of the main window and of every message box, and the section of the settings file.
inline const QString kTituloAplicacao = QStringLiteral("VELMO - Arvelim");
// Names the user's configuration folder and the desktop entry.
inline const QString kNomeAplicacao = QStringLiteral("velmo");

// The report header settings file, beside the executable or in the user's configuration folder.
inline const QString kArquivoConfiguracao = QStringLiteral("velmo_relatorio.ini");
// The measurement options file, in the user's configuration folder only.
inline const QString kArquivoOpcoes = QStringLiteral("velmo_medicao.ini");
// The embedded manual and the name of its copy on disk.
inline const QString kRecursoManual = QStringLiteral(":/PDFFILE/MANUALVELMO");
inline const QString kArquivoManual = QStringLiteral("Manual VELMO.pdf");

// The program's pictures, SVG sources embedded under :/figuras/.
namespace Figura {
inline constexpr char Logo[] = ":/figuras/logo.svg";                  // 50 × 50, header frame
inline constexpr char Lateral[] = ":/figuras/lateral.svg";            // 165 × 310, side frame
inline constexpr char BoasVindas[] = ":/figuras/boasvindas.svg";      // 205 × 82, welcome page
inline constexpr char AddImagens[] = ":/figuras/addimagens.svg";      // 16 × 16, add files
inline constexpr char AddDiretorio[] = ":/figuras/adddiretorio.svg";  // 16 × 16, add a folder
inline constexpr char Remover[] = ":/figuras/remover.svg";            // 16 × 16, remove
inline constexpr char Relatorio[] = ":/figuras/relatorio.svg";  // 16 × 16, "&Gerar relatório"
inline constexpr char LogoRelatorio[] = ":/figuras/logorelatorio.svg";  // 100 × 100, the report
inline constexpr char Icone[] = ":/figuras/icone.svg";                  // the program's icon
}  // namespace Figura

// The longest settings value read back, as a 2,048-byte buffer with its terminator would hold.
constexpr int kTamanhoValorIni = 2047;
// The most bytes read from a settings file; the rest of a longer file is ignored.
constexpr qint64 kMaiorArquivoIni = 64 * 1024;
// The longest image name a report row holds.
constexpr int kTamanhoNome = 255;

}  // namespace velmo

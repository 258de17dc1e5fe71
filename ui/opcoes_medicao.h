#pragma once
// The window's measurement options and their settings file "velmo_medicao.ini" in the user's
// configuration folder, apart from the report header file. The file is UTF-8 text, one
// "nome=valor" line per option not at its default (the names and values velmo-medir's options
// take: fundo, margem, area-minima, dpi, formatos); blank lines and lines starting with "#" are
// skipped. No file at all means the defaults.

#include <QByteArray>
#include <QString>

#include "listaimagens.h"
#include "opcoes.h"

namespace velmo {

struct OpcoesDaJanela {
  OpcoesMedicao Medicao;
  FormatosDaPasta Formatos = FormatosDaPasta::SoBmp;  // what a folder search collects

  bool operator==(const OpcoesDaJanela&) const = default;
};

// The file's whole text for `Opcoes`; the defaults give an empty text.
QByteArray MontarArquivoOpcoes(const OpcoesDaJanela& Opcoes);
// Reads the file's text. Throws ErroOpcao for a line that is not "nome=valor", an unknown name or
// a bad value, quoting it.
OpcoesDaJanela LerArquivoOpcoes(const QByteArray& Conteudo);

// The largest settings file read; anything longer is not one of ours.
inline constexpr qint64 kMaiorArquivoOpcoes = 64 * 1024;

struct LeituraOpcoes {
  OpcoesDaJanela Opcoes;
  QString Aviso;  // why the file was not used, for the user; empty when it was (or is missing)
};

// Reads the file in `Pasta`. A missing file gives the defaults without a warning; an unreadable,
// oversized or damaged one gives the defaults and a warning naming it and the reason.
LeituraOpcoes CarregarOpcoes(const QString& Pasta);

// Writes the file in `Pasta` (created when missing) as a new file that then replaces the old name,
// so a link there is replaced, never written through, and a failed write leaves the old file.
// Returns an empty text, or the error for the user naming the file.
QString GravarOpcoes(const OpcoesDaJanela& Opcoes, const QString& Pasta);

}  // namespace velmo

#pragma once
// What the result page offers beyond its summary: the viewer of a measured image, opened by a
// double click on the image's block or by the box's context menu ("Ver imagem medida"), and the
// run's CSV files ("Salvar CSV..." on Ctrl+S, "Salvar CSV por objeto..."), the same bytes as
// velmo-medir's --csv and --objetos for the same files.

#include <QString>

#include <string>

class QWidget;

namespace velmo {

class TfrmResultado;

// Adds the double click and the context menu's actions to the page's summary box.
void AdicionarAcoesDoResultado(TfrmResultado& pagina);

// The image whose block of the summary `texto` holds line `linha` (from 0): the path of the
// nearest "# Imagem: " line at or above it, unless a blank line or the totals come between.
// Empty when the line belongs to no image's block.
QString ImagemDoBloco(const QString& texto, int linha);

// The CSV of the last run, and the per-object CSV of its images, with the user's decimal
// separator.
std::string CsvDoResultado();
std::string CsvPorObjetoDoResultado();

// Opens the viewer of `arquivo` measured by the last run's method, modally.
void VerImagemMedida(const QString& arquivo, QWidget* pai);

}  // namespace velmo

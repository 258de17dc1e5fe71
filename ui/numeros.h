#pragma once
// Numbers as the user reads them on screen and in the report: the engine's one formatter
// (FormatarNumero of resumo.h, which the summary and velmo-medir use too) with the separators of
// the user's locale.

#include <QString>

#include "resumo.h"

namespace velmo {

// The decimal and group separators of QLocale().
FormatoNumero FormatoDoUsuario();

// "#,##0.0000" with the user's separators: 1.000,2500 in Brazilian Portuguese.
QString FormatarNumeroUsuario(double valor);

}  // namespace velmo

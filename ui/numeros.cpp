/*
 * Reads the separators of the default QLocale and hands them to the engine's FormatarNumero.
 */
#include "numeros.h"

#include <QLocale>

namespace velmo {

FormatoNumero FormatoDoUsuario() {
  const QLocale local;
  return {local.decimalPoint().toStdString(), local.groupSeparator().toStdString()};
}

QString FormatarNumeroUsuario(double valor) {
  return QString::fromStdString(FormatarNumero(valor, FormatoDoUsuario()));
}

}  // namespace velmo

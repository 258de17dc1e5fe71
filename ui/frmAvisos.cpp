/*
 * Builds a dialog that lists each warning text as one row, with a tool tip repeating that text. It
 * has a single Fechar button and keeps no other state.
 */
#include "frmAvisos.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmo {

DialogoAvisos::DialogoAvisos(const QStringList& Avisos, QWidget* pai) : QDialog(pai) {
  setObjectName("frmAvisos");
  setWindowTitle(QStringLiteral("Avisos"));
  QFont fonte(QStringLiteral("Tahoma"));
  fonte.setPixelSize(11);
  setFont(fonte);
  lstAvisos = new QListWidget(this);
  lstAvisos->setObjectName("lstAvisos");
  lstAvisos->addItems(Avisos);
  // Long paths stay readable: each row shows its whole text as a tool tip too.
  for (int i = 0; i < lstAvisos->count(); ++i)
    lstAvisos->item(i)->setToolTip(lstAvisos->item(i)->text());
  lstAvisos->setCurrentRow(0);
  auto* botoes = new QDialogButtonBox(this);
  QPushButton* fechar = botoes->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);
  fechar->setObjectName("btnFechar");
  // Fechar has RejectRole, so clicking it ends the dialog as rejected, just as Escape does.
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* principal = new QVBoxLayout(this);
  principal->addWidget(lstAvisos);
  principal->addWidget(botoes);
  resize(520, 240);
}

}  // namespace velmo

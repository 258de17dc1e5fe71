/*
 * Builds the measurement options dialog from an OpcoesDaJanela and reads the controls back into a
 * new one. The threshold and resolution boxes stay enabled only while their rule or check box
 * applies. EditarOpcoes runs the dialog through ExecutarDialogo, so a DialogosDeTeste can answer
 * it. When the user accepts, it replaces the caller's options, writes them with GravarOpcoes and
 * reports a failed write. The call still counts as confirmed after a failed write.
 */
#include "frmOpcoes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dialogos.h"

namespace velmo {

namespace {

// The default resolution offered when the box is ticked: the least a real scan should have.
constexpr int kDpiSugerido = 300;

}  // namespace

DialogoOpcoes::DialogoOpcoes(const OpcoesDaJanela& Opcoes, QWidget* pai) : QDialog(pai) {
  setObjectName("frmOpcoes");
  setWindowTitle(QStringLiteral("Opções de medição"));
  QFont fonte(QStringLiteral("Tahoma"));
  fonte.setPixelSize(11);
  setFont(fonte);

  auto* explicacao =
      new QLabel(QStringLiteral("Com os valores padrão, só o branco puro é fundo e cada arquivo "
                                "usa a resolução gravada pelo scanner."),
                 this);
  explicacao->setObjectName("lblExplicacao");
  explicacao->setWordWrap(true);

  cmbFundo = new QComboBox(this);
  cmbFundo->setObjectName("cmbFundo");
  // Each item carries its rule: the list's order is not the enumeration's.
  cmbFundo->addItem(QStringLiteral("Exato (só o branco puro)"), int(RegraFundo::Exato));
  cmbFundo->addItem(QStringLiteral("Automático (limiar de cada imagem)"),
                    int(RegraFundo::Automatico));
  cmbFundo->addItem(QStringLiteral("Limiar de cinza"), int(RegraFundo::Limiar));
  spnLimiar = new QSpinBox(this);
  spnLimiar->setObjectName("spnLimiar");
  spnLimiar->setRange(0, 255);
  spnMargem = new QSpinBox(this);
  spnMargem->setObjectName("spnMargem");
  spnMargem->setRange(0, kMaiorMargem);
  spnMargem->setSuffix(QStringLiteral(" px"));
  spnAreaMinima = new QDoubleSpinBox(this);
  spnAreaMinima->setObjectName("spnAreaMinima");
  spnAreaMinima->setDecimals(4);
  spnAreaMinima->setRange(0, kMaiorAreaMinima);
  spnAreaMinima->setSingleStep(0.01);
  spnAreaMinima->setSuffix(QStringLiteral(" cm²"));
  chkDpi = new QCheckBox(QStringLiteral("Usar &resolução de"), this);
  chkDpi->setObjectName("chkDpi");
  spnDpi = new QSpinBox(this);
  spnDpi->setObjectName("spnDpi");
  // The resolution box starts at 1 because a Dpi of 0 is expressed by the unticked check box, not
  // by the spin box.
  spnDpi->setRange(1, kMaiorDpi);
  spnDpi->setSuffix(QStringLiteral(" dpi"));
  chkFormatos = new QCheckBox(QStringLiteral("Incluir PNG, TIFF e JPEG nas &pastas"), this);
  chkFormatos->setObjectName("chkFormatos");

  auto* botoes = new QDialogButtonBox(this);
  QPushButton* ok = botoes->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnOk");
  ok->setDefault(true);
  QPushButton* cancelar =
      botoes->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
  cancelar->setObjectName("btnCancelar");
  connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Labels with accelerators that move the focus to their boxes.
  auto rotulo = [this](const QString& texto, const char* nome, QWidget* caixa) {
    auto* r = new QLabel(texto, this);
    r->setObjectName(nome);
    r->setBuddy(caixa);
    return r;
  };
  auto* formulario = new QFormLayout;
  formulario->addRow(rotulo(QStringLiteral("&Fundo (papel):"), "lblFundo", cmbFundo), cmbFundo);
  formulario->addRow(rotulo(QStringLiteral("&Limiar de cinza:"), "lblLimiar", spnLimiar),
                     spnLimiar);
  formulario->addRow(rotulo(QStringLiteral("&Margem:"), "lblMargem", spnMargem), spnMargem);
  formulario->addRow(rotulo(QStringLiteral("Área mí&nima:"), "lblAreaMinima", spnAreaMinima),
                     spnAreaMinima);
  formulario->addRow(chkDpi, spnDpi);
  auto* principal = new QVBoxLayout(this);
  principal->addWidget(explicacao);
  principal->addLayout(formulario);
  principal->addWidget(chkFormatos);
  principal->addWidget(botoes);
  principal->setSizeConstraint(QLayout::SetFixedSize);

  cmbFundo->setCurrentIndex(cmbFundo->findData(int(Opcoes.Medicao.Fundo)));
  spnLimiar->setValue(Opcoes.Medicao.Limiar);
  spnMargem->setValue(Opcoes.Medicao.Margem);
  spnAreaMinima->setValue(Opcoes.Medicao.AreaMinima);
  // A Dpi of 0 or less leaves the box unticked and the spin box offering 300. For example, a Dpi
  // of 600 ticks the box and shows 600.
  chkDpi->setChecked(Opcoes.Medicao.Dpi > 0);
  spnDpi->setValue(Opcoes.Medicao.Dpi > 0 ? Opcoes.Medicao.Dpi : kDpiSugerido);
  chkFormatos->setChecked(Opcoes.Formatos == FormatosDaPasta::Todos);
  // The signals are connected only after the initial values are set. AtualizarHabilitados is then
  // called once by hand so that the enabled states match those values.
  connect(cmbFundo, &QComboBox::currentIndexChanged, this, &DialogoOpcoes::AtualizarHabilitados);
  connect(chkDpi, &QCheckBox::toggled, this, &DialogoOpcoes::AtualizarHabilitados);
  AtualizarHabilitados();
  cmbFundo->setFocus(Qt::OtherFocusReason);
}

RegraFundo DialogoOpcoes::Regra() const {
  // The rule comes from the current item's data, not its row, so reordering the items needs no
  // change here.
  return RegraFundo(cmbFundo->currentData().toInt());
}

void DialogoOpcoes::AtualizarHabilitados() {
  // The threshold box is enabled only under the "Limiar de cinza" rule, and the resolution box
  // only while chkDpi is ticked.
  spnLimiar->setEnabled(Regra() == RegraFundo::Limiar);
  spnDpi->setEnabled(chkDpi->isChecked());
}

OpcoesDaJanela DialogoOpcoes::Opcoes() const {
  OpcoesDaJanela opcoes;
  opcoes.Medicao.Fundo = Regra();
  // The threshold only means something under its own rule; elsewhere it stays at its default so
  // that equal options compare equal.
  if (opcoes.Medicao.Fundo == RegraFundo::Limiar)
    opcoes.Medicao.Limiar = spnLimiar->value();
  opcoes.Medicao.Margem = spnMargem->value();
  opcoes.Medicao.AreaMinima = spnAreaMinima->value();
  // An unticked box writes Dpi 0, which the constructor reads back as unticked. So confirming
  // without changes keeps the same Dpi.
  opcoes.Medicao.Dpi = chkDpi->isChecked() ? spnDpi->value() : 0;
  opcoes.Formatos = chkFormatos->isChecked() ? FormatosDaPasta::Todos : FormatosDaPasta::SoBmp;
  return opcoes;
}

bool EditarOpcoes(QWidget* pai, OpcoesDaJanela& Opcoes, const QString& Pasta) {
  DialogoOpcoes dialogo(Opcoes, pai);
  // Any result other than Accepted, such as Cancelar or closing the window, leaves `Opcoes` and
  // the settings file untouched and returns false.
  if (ExecutarDialogo(dialogo) != QDialog::Accepted)
    return false;
  // The caller's options are replaced before the write, so they apply even when GravarOpcoes
  // returns an error text. An empty text means the write succeeded.
  Opcoes = dialogo.Opcoes();
  const QString erro = GravarOpcoes(Opcoes, Pasta);
  if (!erro.isEmpty())
    MostrarErro(erro, pai);
  return true;
}

}  // namespace velmo

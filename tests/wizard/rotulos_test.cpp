// Every label and button of every page and of the folder chooser shows its whole text at the
// window's own size, with the fonts the program really gets (Tahoma from fonts-wine, the others
// substituted by fontconfig): nothing is cut at an edge.

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QtTest>

#include <functional>

#include "Metodo.h"
#include "Processamento.h"
#include "Relatorio.h"
#include "Resultado.h"
#include "SelDestino.h"
#include "Selecao.h"
#include "bmp_teste.h"
#include "dialogos.h"
#include "frmAvisos.h"
#include "frmOpcoes.h"
#include "paginas_teste.h"

using namespace velmo;

namespace {

// The text as drawn: "&&" is one ampersand, a single "&" marks the mnemonic and is not drawn.
QString TextoDesenhado(QString texto) {
  texto.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  texto.remove(QLatin1Char('&'));
  return texto.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The room the style leaves a button's text: its contents rectangle, less the indicator of a
// radio button or check box.
QRect AreaDoTexto(const QAbstractButton& botao) {
  QStyleOptionButton opcao;
  opcao.initFrom(&botao);
  opcao.text = botao.text();
  QStyle::SubElement parte = QStyle::SE_PushButtonContents;
  if (qobject_cast<const QRadioButton*>(&botao))
    parte = QStyle::SE_RadioButtonContents;
  else if (botao.inherits("QCheckBox"))
    parte = QStyle::SE_CheckBoxContents;
  return botao.style()->subElementRect(parte, &opcao, &botao);
}

// One line per clipped text: "name: text (needs w × h, has w × h)".
QStringList TextosCortados(const QWidget& raiz) {
  QStringList cortados;
  auto conferir = [&cortados](const QWidget& w, const QString& texto, QRect area) {
    const QSize precisa = QFontMetrics(w.font()).size(Qt::TextSingleLine, texto);
    if (precisa.width() > area.width() || precisa.height() > area.height())
      cortados << QStringLiteral("%1: \"%2\" (precisa %3 × %4, tem %5 × %6)")
                      .arg(w.objectName(), texto)
                      .arg(precisa.width())
                      .arg(precisa.height())
                      .arg(area.width())
                      .arg(area.height());
  };
  for (const QLabel* rotulo : raiz.findChildren<QLabel*>()) {
    if (rotulo->text().isEmpty() || rotulo->wordWrap())
      continue;
    // A label with a buddy draws its "&" as the mnemonic's underline, as a button does.
    conferir(*rotulo, rotulo->buddy() ? TextoDesenhado(rotulo->text()) : rotulo->text(),
             rotulo->contentsRect());
  }
  for (const QAbstractButton* botao : raiz.findChildren<QAbstractButton*>()) {
    if (botao->text().isEmpty())
      continue;
    conferir(*botao, TextoDesenhado(botao->text()), AreaDoTexto(*botao));
  }
  return cortados;
}

// Opens one page or dialog and returns it.
using Abertura = std::function<QWidget*()>;

}  // namespace

Q_DECLARE_METATYPE(Abertura)

class RotulosTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { IniciarAplicacao(); }

  void init() {
    pasta_ = std::make_unique<teste::PastaTemporaria>();
    const QString raiz = QString::fromStdString(pasta_->Caminho().string());
    dialogos_ = std::make_unique<DialogosDeTeste>();
    dialogos_->PastaDoExecutavel = raiz + "/bin";
    dialogos_->PastaDoUsuario = raiz + "/config";
  }

  void cleanup() {
    teste::FecharJanela();
    dialogos_.reset();
    pasta_.reset();
  }

  // Each page opens in the main window at its fixed size; the folder chooser at its own.
  void nadaCortado_data() {
    QTest::addColumn<Abertura>("abrir");
    QTest::newRow("boas-vindas") << Abertura([] {
      teste::AbrirJanela();
      return AbrirPagina(frmGeral);
    });
    QTest::newRow("método") << Abertura([] { return teste::AbrirNaJanela(frmMetodo); });
    QTest::newRow("seleção") << Abertura([] { return teste::AbrirNaJanela(frmSelecao); });
    QTest::newRow("processamento")
        << Abertura([] { return teste::AbrirNaJanela(frmProcessamento); });
    QTest::newRow("resultado") << Abertura([] { return teste::AbrirNaJanela(frmResultado); });
    QTest::newRow("relatório") << Abertura([] { return teste::AbrirNaJanela(frmRelatorio); });
    QTest::newRow("seletor de pastas") << Abertura([] {
      teste::AbrirJanela();
      auto* dialogo = new TfrmSelDestino(frmCentralizador);
      dialogo->show();
      return dialogo;
    });
    QTest::newRow("opções de medição") << Abertura([] {
      teste::AbrirJanela();
      auto* dialogo = new DialogoOpcoes({}, frmCentralizador);
      dialogo->show();
      return dialogo;
    });
    QTest::newRow("avisos") << Abertura([] {
      teste::AbrirJanela();
      auto* dialogo = new DialogoAvisos({QStringLiteral("/a.bmp: resolução 0")}, frmCentralizador);
      dialogo->show();
      return dialogo;
    });
  }
  void nadaCortado() {
    QFETCH(Abertura, abrir);
    QWidget* janela = abrir();
    QVERIFY(QTest::qWaitForWindowExposed(janela->window()));
    const QStringList cortados = TextosCortados(*janela);
    QVERIFY2(cortados.isEmpty(), qPrintable(cortados.join('\n')));
  }

 private:
  std::unique_ptr<teste::PastaTemporaria> pasta_;
  std::unique_ptr<DialogosDeTeste> dialogos_;
};

QTEST_MAIN(RotulosTest)
#include "rotulos_test.moc"

/*
 * Builds the result page: a read-only, selectable monospace box, the bar buttons, the warnings
 * button and the summary box's extra actions. The box is filled once, in the constructor, from the
 * main window's FResultado. "&Nova análise" clears the run's images, summary and analyses before
 * going back to the method page.
 */
#include "Resultado.h"

#include <QPlainTextEdit>

#include "Metodo.h"
#include "Relatorio.h"
#include "ResultadoObjetos.h"
#include "imagem.h"
#include "resumo.h"

namespace velmo {

TfrmResultado::TfrmResultado()
    : TPagina({.Titulo = QStringLiteral("Resultado"),
               .Voltar = false,
               .Avancar = false,
               .Cancelar = false}) {
  setObjectName("frmResultado");
  CriarControles();
  LigarEventos();
  // Runs after CriarControles because it reorders the bar around btnRelatorio and btnNovaAnalise.
  // AdicionarAcoesDoResultado also needs memResultado to exist.
  CriarBotaoAvisos();
  AdicionarAcoesDoResultado(*this);
  if (frmCentralizador) {
    // Aparar takes a std::string, so the joined lines go to UTF-8 bytes and are decoded back as
    // UTF-8. Later changes to FResultado are not shown until the page is built again.
    const QByteArray texto = frmCentralizador->FResultado.join(u'\n').toUtf8();
    memResultado->setPlainText(QString::fromStdString(Aparar(texto.toStdString())));
  }
}

void TfrmResultado::CriarControles() {
  memResultado = new QPlainTextEdit(Panel1);
  memResultado->setObjectName("memResultado");
  QFont courier(QStringLiteral("Courier New"));
  // The typewriter hint lets font matching fall back to a monospace font when Courier New is
  // absent.
  courier.setStyleHint(QFont::TypeWriter);
  courier.setPixelSize(11);
  memResultado->setFont(courier);
  memResultado->setReadOnly(true);
  // Read-only but selectable by mouse and keyboard, so the summary can still be copied.
  memResultado->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  memResultado->setTabChangesFocus(true);
  memResultado->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // No horizontal scrolling: lines wrap at the box width, and break inside a word when a word
  // alone is too wide.
  memResultado->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memResultado->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memResultado->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  Posicionar(memResultado, 8, 8, 453, 231, akLeft | akTop | akRight);

  btnRelatorio = CriarBotao(QStringLiteral("&Gerar relatório"), "btnRelatorio", 97, 105, false);
  btnRelatorio->setIcon(IconeFigura(Figura::Relatorio));
  btnRelatorio->setIconSize({16, 16});
  btnNovaAnalise = CriarBotao(QStringLiteral("&Nova análise"), "btnNovaAnalise", 267, 105, true);
  btnConcluir = CriarBotao(QStringLiteral("&Concluir"), "btnConcluir", 380, 105, true);
  // CriarBotaoAvisos replaces this order with one that includes the warnings button.
  DefinirOrdemBarra({btnRelatorio, btnNovaAnalise, btnConcluir, btnAjuda});
}

void TfrmResultado::LigarEventos() {
  connect(btnRelatorio, &QPushButton::clicked, this, &TfrmResultado::btnRelatorioClick);
  connect(btnNovaAnalise, &QPushButton::clicked, this, &TfrmResultado::btnNovaAnaliseClick);
  connect(btnConcluir, &QPushButton::clicked, this, &TfrmResultado::btnConcluirClick);
}

void TfrmResultado::btnRelatorioClick() {
  Navegar(frmRelatorio);
}

void TfrmResultado::btnNovaAnaliseClick() {
  if (frmCentralizador) {
    // Cleared before navigating, so the next run starts from an empty list, summary and analysis
    // state.
    frmCentralizador->FImagens.clear();
    frmCentralizador->FResultado.clear();
    frmCentralizador->LimparAnalises();
  }
  Navegar(frmMetodo);
}

// Ends the program as "&Cancelar" does on the other pages.
void TfrmResultado::btnConcluirClick() {
  btnCancelarClick();
}

}  // namespace velmo

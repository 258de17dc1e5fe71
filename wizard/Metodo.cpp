#include "Metodo.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "Geral.h"
#include "Selecao.h"
#include "dialogos.h"
#include "frmOpcoes.h"

namespace velmo {

namespace {

// The characters of `texto` that the area box takes, in order: the digits and the locale's
// decimal separator, read at every call so that a change of the locale applies at once. Typed
// keys and text that arrives any other way (paste, middle click, drop) go through this rule.
QString CaracteresAceitos(const QString& texto) {
  const QString separador = QLocale().decimalPoint();
  QString aceitos;
  for (qsizetype i = 0; i < texto.size();) {
    if (texto[i] >= u'0' && texto[i] <= u'9') {
      aceitos += texto[i++];
    } else if (!separador.isEmpty() && QStringView(texto).sliced(i).startsWith(separador)) {
      aceitos += separador;
      i += separador.size();
    } else {
      ++i;
    }
  }
  return aceitos;
}

}  // namespace

TfrmMetodo::TfrmMetodo() : TPagina({.Titulo = QStringLiteral("Análise a ser aplicada")}) {
  setObjectName("frmMetodo");
  CriarControles();
  LigarEventos();
  rdbIafClick();
}

void TfrmMetodo::CriarControles() {
  auto radio = [this](const QString& texto, const char* nome, int y) {
    auto* botao = new QRadioButton(texto, Panel1);
    botao->setObjectName(nome);
    QFont negrito = botao->font();
    negrito.setBold(true);
    botao->setFont(negrito);
    Posicionar(botao, 26, y, 301, 17);
    return botao;
  };
  // Created in their tab order: the three methods, then the area box.
  rdbAf = radio(QStringLiteral("Área Foliar"), "rdbAf", 36);
  rdbIaf = radio(QStringLiteral("Índice de Área Foliar"), "rdbIaf", 98);
  rdbAol = radio(QStringLiteral("Área de Olho de Lombo"), "rdbAol", 160);
  rdbAf->setChecked(true);

  lblIaf1 = new QLabel(QStringLiteral("Área amostrada:"), Panel1);
  lblIaf1->setObjectName("lblIaf1");
  Posicionar(lblIaf1, 386, 100, 81, 13);

  edtIaf = new QLineEdit(Panel1);
  edtIaf->setObjectName("edtIaf");
  edtIaf->setMaxLength(8);
  Posicionar(edtIaf, 386, 115, 57, 21);

  lblIaf2 = new QLabel(QStringLiteral("cm²"), Panel1);
  lblIaf2->setObjectName("lblIaf2");
  // As wide as its text needs: "²" of the substitute fonts is wider than the design's 18 pixels.
  Posicionar(lblIaf2, 449, 119, std::max(18, lblIaf2->sizeHint().width()), 13);

  // In the free space below the methods. Reached by its accelerator (Alt+O) or the mouse, but no
  // tab stop: Tab goes from the area box straight to "&Avançar >", as ever.
  btnOpcoes = new QPushButton(QStringLiteral("&Opções de medição..."), Panel1);
  btnOpcoes->setObjectName("btnOpcoes");
  btnOpcoes->setFocusPolicy(Qt::ClickFocus);
  Posicionar(btnOpcoes, 26, 205, std::max(150, btnOpcoes->sizeHint().width()), 25);
}

void TfrmMetodo::LigarEventos() {
  // toggled also follows the arrow keys, which move the selection inside the group.
  for (QRadioButton* botao : {rdbAf, rdbIaf, rdbAol})
    connect(botao, &QRadioButton::toggled, this, &TfrmMetodo::rdbIafClick);
  edtIaf->installEventFilter(this);
  connect(btnOpcoes, &QPushButton::clicked, this, &TfrmMetodo::btnOpcoesClick);
}

void TfrmMetodo::btnOpcoesClick() {
  if (frmCentralizador)
    EditarOpcoes(this, frmCentralizador->FOpcoes, PastaConfiguracaoUsuario());
}

void TfrmMetodo::rdbIafClick() {
  edtIaf->setEnabled(rdbIaf->isChecked());
  lblIaf1->setEnabled(edtIaf->isEnabled());
  lblIaf2->setEnabled(edtIaf->isEnabled());
}

bool TfrmMetodo::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto != edtIaf)
    return TPagina::eventFilter(objeto, evento);
  switch (evento->type()) {
    case QEvent::KeyPress:
      return edtIafKeyPress(*static_cast<QKeyEvent*>(evento));
    case QEvent::ContextMenu:
      edtIafMenu(*static_cast<QContextMenuEvent*>(evento));
      return true;
    case QEvent::MouseButtonRelease: {
      // The middle button pastes the X selection, as QLineEdit does, but filtered.
      const auto& clique = *static_cast<QMouseEvent*>(evento);
      if (clique.button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
        return false;
      edtIaf->deselect();
      ColarFiltrado(QGuiApplication::clipboard()->text(QClipboard::Selection));
      return true;
    }
    case QEvent::Drop: {
      auto& soltura = *static_cast<QDropEvent*>(evento);
      const QString texto = soltura.mimeData()->text();
      if (CaracteresAceitos(texto) == texto)
        return false;  // nothing to drop out: QLineEdit moves or copies the text itself
      edtIaf->deselect();
      edtIaf->setCursorPosition(edtIaf->cursorPositionAt(soltura.position().toPoint()));
      ColarFiltrado(texto);
      soltura.acceptProposedAction();
      return true;
    }
    default:
      return false;
  }
}

void TfrmMetodo::ColarFiltrado(const QString& texto) {
  // insert() replaces the selection and stops at the box's 8 characters.
  edtIaf->insert(CaracteresAceitos(texto));
}

void TfrmMetodo::edtIafMenu(const QContextMenuEvent& evento) {
  // Qt's own menu, whose "Colar" pastes through the filter.
  QMenu* menu = edtIaf->createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Its paste entry is known by the text QLineEdit gives it (the shortcut follows a tab).
  const QString colar = QCoreApplication::translate("QLineEdit", "&Paste");
  for (QAction* acao : menu->actions()) {
    if (acao->text().section(QLatin1Char('\t'), 0, 0) != colar)
      continue;
    disconnect(acao, &QAction::triggered, nullptr, nullptr);
    connect(acao, &QAction::triggered, this,
            [this] { ColarFiltrado(QGuiApplication::clipboard()->text()); });
  }
  menu->popup(evento.globalPos());
}

bool TfrmMetodo::edtIafKeyPress(const QKeyEvent& tecla) {
  const int codigo = tecla.key();
  if (codigo == Qt::Key_Return || codigo == Qt::Key_Enter) {
    // The focus moves on to the next tab stop ("&Avançar >"), exactly as Tab would move it; the
    // button is not pressed.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(edtIaf, &tab);
    return false;
  }
  const Qt::KeyboardModifiers mods = tecla.modifiers();
  // Control with a letter or backspace types a control character (Ctrl+C, Ctrl+V, Ctrl+X…):
  // it is not in the accepted set, so the clipboard keys do nothing here.
  if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier))
    return (codigo >= Qt::Key_A && codigo <= Qt::Key_Z) || codigo == Qt::Key_Backspace;
  // Shift+Insert pastes without typing a character: filtered like any other paste.
  if (tecla.matches(QKeySequence::Paste)) {
    ColarFiltrado(QGuiApplication::clipboard()->text());
    return true;
  }
  // Keys that type no character (arrows, Home, End, Delete, Tab) edit or move as usual.
  const QString texto = tecla.text();
  if (texto.isEmpty() || codigo == Qt::Key_Delete || codigo == Qt::Key_Tab ||
      codigo == Qt::Key_Backtab)
    return false;
  // Accepted: backspace, the digits and the locale's decimal separator. Everything else is
  // dropped.
  if (codigo == Qt::Key_Backspace)
    return false;
  return CaracteresAceitos(texto) != texto;
}

double TfrmMetodo::AreaDigitada() const {
  QLocale local;
  local.setNumberOptions(local.numberOptions() | QLocale::RejectGroupSeparator);
  bool ok = false;
  const double valor = local.toDouble(edtIaf->text(), &ok);
  return ok ? valor : 0;
}

bool TfrmMetodo::ValidarAreaAmostrada() {
  if (!rdbIaf->isChecked())
    return true;
  if (AreaDigitada() > 0)
    return true;
  MostrarAviso(QStringLiteral("Para calcular o Índice de Área Folhada, deve-se informar um valor "
                              "válido para a área amostrada em cm²!"),
               this);
  edtIaf->setFocus(Qt::OtherFocusReason);
  return false;
}

void TfrmMetodo::btnAvancarClick() {
  if (!ValidarAreaAmostrada())
    return;
  if (frmCentralizador) {
    frmCentralizador->FMetodo = rdbAf->isChecked()    ? mtAreaFoliar
                                : rdbIaf->isChecked() ? mtIndiceAreaFoliar
                                : rdbAol->isChecked() ? mtOlhoDeLombo
                                                      : mtNenhum;
    frmCentralizador->FAreaAmostrada = AreaDigitada();
  }
  Navegar(frmSelecao);
}

void TfrmMetodo::btnVoltarClick() {
  Navegar(frmGeral);
}

}  // namespace velmo

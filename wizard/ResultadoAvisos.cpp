// The result page's warnings button and list, apart from the page's own controls.

#include <QPushButton>

#include "Resultado.h"
#include "dialogos.h"
#include "frmAvisos.h"

namespace velmo {

void TfrmResultado::CriarBotaoAvisos() {
  // In the bar's gap between "&Gerar relatório" and "&Nova análise".
  btnAvisos = CriarBotao(QStringLiteral("A&visos"), "btnAvisos", 206, 57, false);
  DefinirOrdemBarra({btnRelatorio, btnAvisos, btnNovaAnalise, btnConcluir, btnAjuda});
  btnAvisos->setVisible(frmCentralizador && !frmCentralizador->FAvisos.isEmpty());
  connect(btnAvisos, &QPushButton::clicked, this, &TfrmResultado::btnAvisosClick);
}

void TfrmResultado::btnAvisosClick() {
  if (!frmCentralizador)
    return;
  DialogoAvisos dialogo(frmCentralizador->FAvisos, this);
  ExecutarDialogo(dialogo);
}

}  // namespace velmo

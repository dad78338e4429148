#include "parties/TelasEtiquetasComissoes.h"

#include "parties/uFrmRelatorioComissoesDescriminado.h"
#include "parties/uFrmRelatorioComissoesNaoDescriminado.h"
#include "shell/RegistroTelas.h"

void RegistraTelasEtiquetasComissoes() {
    RegistraTela(
        QStringLiteral("RelatrioDeComissesNoDescriminado1"), FrmRelatorioComissoesNaoDescriminado,
        [](TFrmMenu& m) { return new TFrmRelatorioComissoesNaoDescriminado(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatrioDeComisses1"), FrmRelatorioComissoesDescriminado,
                 [](TFrmMenu& m) { return new TFrmRelatorioComissoesDescriminado(nullptr, &m.Conexao()); });
}

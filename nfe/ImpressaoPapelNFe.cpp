/*
 * Holds one process-wide print callback and runs it from the editor's print click, which shows an
 * alert instead when the number is blank or no callback is installed.
 */
#include "nfe/ImpressaoPapelNFe.h"

#include "nfe/uFrmEmitirNFE.h"
#include "shell/funcoes_mensagens.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
// Built on first use, so it exists however early the callback is installed.
TImpressaoPapelNFe& Instalada() {
    static TImpressaoPapelNFe f;
    return f;
}
} // namespace

void DefineImpressaoPapelNFe(TImpressaoPapelNFe impressao) {
    Instalada() = std::move(impressao);
}

const TImpressaoPapelNFe& ImpressaoPapelNFe() {
    return Instalada();
}

void TFrmEmitirNFE::imprimirClick() {
    const QString n = numero->text().trimmed();
    if (n.isEmpty() || !Instalada()) {
        Alerta(QStringLiteral("Nenhum Registro Selecionado Para Impressão !"));
        return;
    }
    Instalada()(c_, this, n.toLongLong(), Registro().Loja());
}

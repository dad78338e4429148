/*
 * Shows the store's NF-e number in the shared numbering dialog and, on confirmation, records the
 * chosen one through GravaNumeroInicial.
 */
#include "nfe/uFrmAlteraNumeroInicialNFe.h"

#include "nfe/RegistroNFe.h"
#include "shell/funcoes_mensagens.h"
#include "startup/uBancoDados.h"

#include <QSpinBox>

using namespace tulvar;

TFrmAlteraNumNFe* FrmAlteraNumNFe = nullptr;

TFrmAlteraNumNFe::TFrmAlteraNumNFe(db::Connection& c, int loja, QWidget* parent)
    : TDialogoNumeracao(QStringLiteral("FrmAlteraNumNFe"), QStringLiteral("Alterar Numeração inicial NFe"),
                        QStringLiteral("Númeração Atual da NFe"),
                        QStringLiteral("Se Alterar esse valor irá alterar a próxima\n"
                                       "Nota a ser Emitida, com o Valor atual + 1"),
                        parent),
      c_(c), loja_(loja) {
    valor_atual->setValue(int(GeraSequencia(c_, QStringLiteral("nota1"), QStringLiteral("numero"), loja_)));
}

TFrmAlteraNumNFe::~TFrmAlteraNumNFe() {
    // The global is cleared only if it points to this dialog, so destroying one does not lose
    // track of another.
    if (FrmAlteraNumNFe == this)
        FrmAlteraNumNFe = nullptr;
}

void TFrmAlteraNumNFe::Confirma(int valor) {
    // The message comes after the write, so an exception thrown there leaves no false
    // confirmation.
    nfe::GravaNumeroInicial(c_, loja_, valor);
    Alerta(QStringLiteral("O Valor atual da Sequencia das notas foi alterado para ") +
           QString::number(valor));
}

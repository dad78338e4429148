/*
 * Lets the user see and replace the current CT-e number: the base dialog supplies the spin box and
 * calls Confirma with the chosen value.
 */
#include "fiscal/uFrmAlteraNumCte.h"

#include "fiscal/NumeracaoCte.h"
#include "shell/funcoes_mensagens.h"

#include <QSpinBox>

#include <algorithm>
#include <limits>

using namespace tulvar;

TFrmAlteraNumCte* FrmAlteraNumCte = nullptr;

TFrmAlteraNumCte::TFrmAlteraNumCte(db::Connection& c, QWidget* parent)
    : TDialogoNumeracao(QStringLiteral("FrmAlteraNumCte"), QStringLiteral("Alterar Numeração inicial Cte"),
                        QStringLiteral("Númeração Atual da Cte"),
                        QStringLiteral("Se Alterar esse valor irá alterar o próximo\n"
                                       "CTe a ser Emitido, com o Valor atual + 1"),
                        parent),
      c_(c) {
    // The sequence is 64-bit and the spin box takes an int, so a larger value is capped before the
    // cast: 3000000000 becomes 2147483647 instead of wrapping to a negative.
    valor_atual->setValue(int(std::min<qint64>(cte::NumeracaoAtualCte(c_), std::numeric_limits<int>::max())));
}

TFrmAlteraNumCte::~TFrmAlteraNumCte() {
    if (FrmAlteraNumCte == this)
        FrmAlteraNumCte = nullptr;
}

void TFrmAlteraNumCte::Confirma(int valor) {
    // Written before the message, so an exception here skips the confirmation.
    cte::AlteraNumeracaoCte(c_, valor);
    Alerta(cte::MensagemNumeracaoCte(valor));
}

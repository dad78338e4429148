#pragma once

// The payment dialog as the payment step opens it: modal, with its own event loop. A test says
// beforehand what the operator does in it; the dialog is found once it is the active modal window.

#include "pos/PaginasPagamento.h"
#include "pos/uFrmInclusaoVendas2.h"
#include "tests/pos/ApoioVenda.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tulvar::test {

// The station's neutral settings (ApoioVenda::padrao) with a payment dialog that asks nothing on
// its own (no card control, no cheque register, no notice of the booked sale), and no booked sale,
// receivable, stock history or work installment, card or cheque left by an earlier test.
inline void PreparaPagamento(ApoioVenda& a) {
    a.padrao();
    a.venda(QStringLiteral(
        "controlar_cartoes = 'N', botao_com_sem_nota = 'S', total_desconto_permitido = 10, "
        "recalcula_valor_venda = false, parcelamento_padrao = null, iniciar_desconto_porc = false, "
        "foco_pagamento_desconto = false, avisar_venda_lancada = 'N'"));
    a.c().execBatch(QStringLiteral(
        "insert into parametros_caixa (estacao) values (1) on conflict do nothing; "
        "update parametros_caixa set obriga_cadastro_cheque = 'N'; "
        "delete from vendas2; delete from vendas1; delete from receber; delete from produtos_estoque; "
        "delete from produtos; delete from tmpvendas3_1; delete from tmpvendas4_1; delete from "
        "tmpvendas5_1"));
}

// The payment dialog over the sale screen, shown and active, worked directly by the test (not
// through the payment step); `gerente` answers the manager's authorisation.
inline TFrmInclusaoVendas2* AbrePagamento(TFrmInclusaoVendas& f, std::function<bool()> gerente) {
    auto* p = new TFrmInclusaoVendas2(f);
    p->AutorizacaoGerente = std::move(gerente);
    p->AplicaRamo(1);
    p->show();
    p->activateWindow();
    [&] { QVERIFY(QTest::qWaitForWindowActive(p)); }();
    QApplication::processEvents();
    return p;
}

class OperadorPagamento {
public:
    // `age` runs on the dialog once it shows. A dialog still open afterwards is sent back to the
    // sale ("Retornar a Venda") so that the test never waits on it, and `problema` says so.
    explicit OperadorPagamento(std::function<void(TFrmInclusaoVendas2&)> age) : age_(std::move(age)) {
        QObject::connect(&relogio_, &QTimer::timeout, &relogio_, [this] { Procura(); });
        relogio_.start(10);
    }

    int aberturas = 0;
    QString problema;

    // Types into an amount editor as the operator does, over what it held.
    static void digita(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }

private:
    void Procura() {
        QPointer<TFrmInclusaoVendas2> d = FrmInclusaoVendas2;
        if (!d || !d->isVisible() || QApplication::activeModalWidget() != d || d == visto_)
            return;
        visto_ = d;
        ++aberturas;
        // The operator types into the window in front.
        for (int i = 0; d && QApplication::activeWindow() != d && i < 100; ++i) {
            d->activateWindow();
            QTest::qWait(20);
        }
        if (!d)
            return;
        if (QApplication::activeWindow() != d)
            problema = QStringLiteral("o pagamento não ficou ativo");
        if (age_)
            age_(*d);
        QApplication::processEvents();
        if (d && d->isVisible()) {
            problema = QStringLiteral("o pagamento continuou aberto");
            d->Cabecalho->cxButton1->click();
        }
    }

    std::function<void(TFrmInclusaoVendas2&)> age_;
    QTimer relogio_;
    QPointer<TFrmInclusaoVendas2> visto_;
};

} // namespace tulvar::test

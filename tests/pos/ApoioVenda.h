#pragma once

// A main window with the sale screen's station ready: the settings rows the screen reads, the
// fiscal mode and the business type chosen by the test; the screen opened offscreen.

#include "pos/BarraAcoesVenda.h"
#include "pos/CarimboVenda.h"
#include "pos/PaginasVenda.h"
#include "pos/PainelCabecalhoVenda.h"
#include "pos/TabelasVenda.h"
#include "pos/uFrmInclusaoVendas.h"
#include "shell/uFrmMenu.h"
#include "tests/shell/JanelaTeste.h"

#include <QApplication>

#include <memory>

namespace tulvar::test {

class ApoioVenda {
public:
    ApoioVenda() : j_(std::make_unique<JanelaTeste>()) {
        bECF = bSAT = bNFCe = false;
        j_->f().show();
        pos::CriaTabelasVenda(c(), pos::TTabelasVenda(QStringLiteral("1")));
    }
    ~ApoioVenda() {
        fecha();
        bECF = bSAT = bNFCe = false;
    }

    JanelaTeste& j() { return *j_; }
    db::Connection& c() { return j_->c(); }
    TFrmMenu& menu() { return j_->f(); }

    // The station's sale settings ("col = valor, …").
    void venda(const QString& atribuicoes) {
        c().exec(QStringLiteral("update parametros_venda set ") + atribuicoes +
                 QStringLiteral(" where estacao = 1"));
    }
    // Neutral settings: a general shop without fiscal mode, no default customer or salesperson,
    // every optional column and field off; the station's product lines emptied.
    void padrao() {
        bECF = bSAT = bNFCe = false;
        tipoNegocio(1);
        venda(QStringLiteral(
            "foco_documento = 'N', iniciar_codigo_vendedor = 'N', iniciar_codigo_cliente = 'N', "
            "incluir_mecanico = 'N', mostrar_campos_impostos = 'N', campo_custo = 'N', exibir_ml = false, "
            "utilizar_historico_produto = false, mostra_desconto_produto = 'N', calcula_qtd = false, "
            "trabalhar_com_servicos = 'S', exibir_botoes_or_os = true, iniciar_pedido = false, "
            "iniciar_venda_tipo = 'V', permite_alterar_preco_un = 'N', permitir_alterar_nome_produto = 'N', "
            "permite_alterar_data = false"));
        nota(QStringLiteral("casas_decimais_qtd = 2, casas_decimais = 2"));
        c().exec(QStringLiteral("delete from tmpvendas2_1"));
        // A sale the previous test booked leaves its stamp in the work tables.
        pos::DescartaVendaLancada(c(), pos::TTabelasVenda(QStringLiteral("1")));
    }
    void nota(const QString& atribuicoes) {
        c().exec(QStringLiteral("update parametros_nota set ") + atribuicoes +
                 QStringLiteral(" where estacao = 1"));
        menu().ParametrosNFE.reopen();
    }
    void tipoNegocio(int tipo) {
        c().exec(QStringLiteral("update configmodulos set tipo = :t"), {{QStringLiteral("t"), tipo}});
        menu().ConfiguracoesSistema.reopen();
    }

    // Opens the screen (creation and show); `mostrar` false stops after the creation.
    TFrmInclusaoVendas& abre(bool mostrar = true) {
        fecha();
        tela_ = new TFrmInclusaoVendas(menu());
        if (mostrar) {
            tela_->show();
            QApplication::processEvents();
        }
        return *tela_;
    }
    TFrmInclusaoVendas* tela() { return tela_; }
    void fecha() {
        delete tela_;
        tela_ = nullptr;
    }

private:
    std::unique_ptr<JanelaTeste> j_;
    TFrmInclusaoVendas* tela_ = nullptr;
};

} // namespace tulvar::test

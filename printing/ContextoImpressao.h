#pragma once

#include "platform/core/Decimal.h"
#include "printing/VendaImpressa.h"
#include "shell/ConfigSistema.h"
#include "shell/ParametrosEstacao.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QTime>

namespace tulvar::pos {
struct TTelaImpressao;
}

// What a sale's printing knows beyond the sale: the station and its main window's settings, and
// the working values the dispatch prepares once for every layout and extra.

namespace tulvar::printing {

// The two callers of the sale printing.
enum class TCopiaImpressao {
    TelaVenda,        // right after the booking, on the sale screen
    ManutencaoVendas, // a stored sale printed again from the sales list
};

// The main window's settings at the moment of the call.
struct TAmbienteImpressao {
    int estacao = 1;
    int tipoNegocio = 1; // 1 retail, 2 optical shop, 4 pharmacy, ...
    bool bECF = false;   // the station runs a fiscal printer
    TConfigSistema empresa;
    // The station's fiscal settings (`parametros_nota`).
    QString sat_impressora_padrao;
    QString sat_mostrar_preview;
    bool SAT_IMPRIMIR_RESUMO = false;
    int CASAS_DECIMAIS = 2; // decimals of the unit prices on the fiscal coupon
    QString nfce_gerados;   // folder of the NFC-e XML files
    // The NFC-e DANFE's printer (empty: the default) and its preview ("S").
    QString nfce_impressora_padrao;
    QString nfce_mostrar_preview;
    // The pharmacy programme's voucher file.
    QString arquivoComprovanteFP;
    // The page reports' company block: the emitter columns of the station's `parametros_nota` row
    // (`emitente_nomefantasia`, `emitente_cnpj`, ...), and the logo picture's file.
    QMap<QString, QString> emitente;
    QString logo;
};

// The job titles: the caption of the screen that prints.
QString TituloImpressao(TCopiaImpressao copia);

// One printing of a sale, as the layouts and the extras receive it.
struct TContextoImpressao {
    TCopiaImpressao copia = TCopiaImpressao::TelaVenda;
    const TAmbienteImpressao* ambiente = nullptr;
    db::Connection* conexao = nullptr;
    const TVendaImpressa* venda = nullptr;
    pos::TTelaImpressao* tela = nullptr; // the sale screen's values (sale screen only)
    const TParametros* Param = nullptr;  // the station's `parametros_venda` row
    QString cSalto;
    QString Descricao_Outros;
    TClienteImpresso Clientes;
    QList<TLocalizacaoProduto> Localizacao_Produtos;
};

// One blank followed by `linhas` CR LF pairs (only the blank for 0 or less).
QString Salto(int linhas);
// The caption of the "other" payment means, 15 characters when the text has at most 14.
QString DescricaoOutros(const QString& descricao_outros);

// Texts of the receipts: "#,##0.00"; a quantity or a value in general notation ("2", "1,5",
// up to four decimals for `Valor`); dd/MM/yyyy; HH:mm:ss.
QString Dinheiro(const Decimal& v);
QString Quantidade(const Decimal& v);
QString ValorGeral(const Decimal& v);
QString Data(const QDate& d);
QString Hora(const QTime& t);

} // namespace tulvar::printing

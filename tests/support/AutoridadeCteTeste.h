#pragma once

// The fake authority as the CT-e's, for the manager's tests: the station of SP in homologation
// whose CT-e addresses point at the fake, a CT-e of the base scenario generated and signed with
// the test A1, and the columns each outcome records. Header-only.

#include "fiscal/GeracaoCte.h"
#include "fiscal/TransmissaoCte.h"
#include "tests/support/AutoridadeNFeTeste.h"
#include "tests/support/CteTeste.h"
#include "tests/support/Registros.h"

#include <QTemporaryDir>
#include <QTimeZone>

namespace tulvar::test {

struct AutoridadeCteTeste : AutoridadeNFeTeste {
    QTemporaryDir instalacao;

    fiscal::ConfiguracaoCTe configuracao(int tempoTotalMs = 10000) const {
        fiscal::ConfiguracaoCTe c;
        c.uf = QStringLiteral("SP");
        c.tpAmb = 2;
        c.enderecos.defineBase(QStringLiteral("SP"), 2, sefaz->base());
        c.arquivoRaizesConfiaveis = ca.ca;
        c.tempoConexaoMs = 3000;
        c.tempoTotalMs = tempoTotalMs;
        return c;
    }
    fiscal::ClienteCTe clienteCte(int tempoTotalMs = 10000) const {
        return fiscal::ClienteCTe(configuracao(tempoTotalMs), certificado());
    }
    cte::TAutoridadeCte autoridade(int tempoTotalMs = 10000) const {
        cte::TAutoridadeCte a;
        a.cliente = [this, tempoTotalMs] { return clienteCte(tempoTotalMs); };
        return a;
    }

    // The scenario stored and generated as the editor's "Salvar e Gerar" does: its number.
    qint64 geraCte(db::Connection& c, const CenarioCte& s = {}) {
        GravaQrCodeCte(instalacao.path());
        const qint64 n = GravaCte(c, s);
        TParametros p;
        p.setSQL(QStringLiteral("SELECT * FROM parametros_nota WHERE estacao = :pEst"),
                 {{QStringLiteral("pEst"), s.estacao}});
        p.open(c);
        cte::TAmbienteGeracaoCte a;
        a.certificado = [this] { return certificado(); };
        a.pastaInstalacao = instalacao.path();
        a.fuso = QTimeZone(-3 * 3600);
        (void)cte::GerarCte(c, n, p, a);
        return n;
    }
};

// What an outcome leaves in the row: status, code, key, protocol, receipt, and whether it holds
// the transmitted document, as "status|cstat|chave|protocolo|recibo|0 or 1".
inline QString SituacaoGravadaCte(db::Connection& c, qint64 numero) {
    const auto r =
        c.exec(QStringLiteral("select status, cstat, chave_cte, protocolo_cte, recibo_cte, "
                              "coalesce(arquivo_transmitido, '') <> '' from cte where numero = :n"),
               {{QStringLiteral("n"), numero}});
    QStringList l;
    for (int k = 0; k < 5; ++k)
        l << r.text(0, k);
    l << (r.flag(0, 5).value_or(false) ? QStringLiteral("1") : QStringLiteral("0"));
    return l.join(u'|');
}

} // namespace tulvar::test

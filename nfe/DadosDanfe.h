#pragma once

// What the DANFE of an NF-e (model 55) prints, read from the document itself: the signed NF-e
// or the authorised one wrapped with its protocol. The texts are kept as the document carries
// them; amounts are exact decimals.

#include "platform/core/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tulvar::nfe {

struct EnderecoDanfe {
    QString logradouro, numero, complemento, bairro, municipio, uf, cep, fone;
};

struct ItemDanfe {
    QString codigo, descricao, ncm, cst, cfop, unidade;
    Decimal quantidade, valorUnitario, valorTotal, baseIcms, valorIcms, valorIpi, aliquotaIcms, aliquotaIpi;
    bool servico = false;
};

struct DuplicataDanfe {
    QString numero;
    QDate vencimento;
    Decimal valor;
};

struct VolumeDanfe {
    QString quantidade, especie, marca, numeracao;
    std::optional<Decimal> pesoBruto, pesoLiquido;
};

struct DadosDanfe {
    QString chave, natOp, serie, numero, tpNF, tpAmb, tpEmis, modFrete;
    QDateTime dhEmi, dhSaiEnt, dhCont;
    QString xJust;
    QString protocolo;  // nProt, empty while not authorised
    QDateTime dhRecbto; // of the protocol
    QString emitNome, emitFantasia, emitDocumento, emitIE, emitIEST, emitIM;
    EnderecoDanfe emitEndereco;
    QString destNome, destDocumento, destIE;
    EnderecoDanfe destEndereco;
    // Totals, as ICMSTot names them.
    Decimal vBC, vICMS, vBCST, vST, vProd, vFrete, vSeg, vDesc, vII, vIPI, vOutro, vNF, vTotTrib,
        vICMSUFRemet, vFCPUFDest, vICMSUFDest;
    // ISSQNtot
    Decimal vServ, vBCISS, vISS;
    // Billing
    QString nFat;
    std::optional<Decimal> vOrig, vDescFat, vLiq;
    QList<DuplicataDanfe> duplicatas;
    // Transport
    QString transpNome, transpDocumento, transpIE, transpEndereco, transpMunicipio, transpUF, placa, placaUF;
    QList<VolumeDanfe> volumes;
    QList<ItemDanfe> itens;
    QString infAdFisco;
    QStringList infCpl; // one entry per line: the document's ";" breaks the line
};

// Reads the document (root `NFe` or `nfeProc`). Throws Failure when the bytes are not an NF-e.
DadosDanfe LeDadosDanfe(const QByteArray& xml);

} // namespace tulvar::nfe

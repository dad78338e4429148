#pragma once

// The DACTE of a CT-e (model 57), portrait, drawn from the document's XML (the signed CTe, or the
// cteProc the authorisation gives): the identification with the key's barcode and the QR code,
// the protocol, the route, the parties, the values and components, the tax, the carried
// documents, the cargo, the road data and the observations. A document without the authority's
// protocol, or issued in homologation, is marked "SEM VALOR FISCAL"; a cancelled one "CT-e
// CANCELADO".

#include "platform/core/Decimal.h"
#include "platform/report/Report.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace cte {

struct TParteDacte {
    QString papel; // "REMETENTE", "DESTINATÁRIO", …
    QString nome;
    QString documento; // CNPJ or CPF, formatted
    QString ie;
    QString endereco;
    QString municipio;
    QString uf;
    QString cep;
    QString fone;
};

struct TQuantidadeDacte {
    QString unidade;
    QString medida;
    tulvar::Decimal quantidade;
};

struct TDadosDacte {
    QString chave;
    QString numero;
    QString serie;
    QDateTime emissao;
    QString tpAmb;
    QString cfop;
    QString natOp;
    QString tipoCte;
    QString tipoServico;
    QString tomador;
    QString inicio; // "município - UF"
    QString termino;
    TParteDacte emitente;
    QList<TParteDacte> partes;
    tulvar::Decimal vTPrest;
    tulvar::Decimal vRec;
    QList<std::pair<QString, tulvar::Decimal>> componentes;
    QString cst;
    tulvar::Decimal vBC;
    tulvar::Decimal pICMS;
    tulvar::Decimal vICMS;
    tulvar::Decimal pRedBC;
    QStringList documentos; // the NF-e keys carried, or the declaration
    QString produtoPredominante;
    QString outrasCaracteristicas;
    QList<TQuantidadeDacte> quantidades;
    QString rntrc;
    QDate previsao;
    QString observacoes;
    QString qrCode;
    QString protocolo; // empty: not authorised
    QDateTime dhRecbto;
    bool cancelado = false;
};

// Reads the document; throws Failure when it is no CT-e.
TDadosDacte LeDadosDacte(const QByteArray& xml, bool cancelado);

// The key in groups of four digits.
QString ChaveDacte(const QString& chave);

tulvar::report::Report RelatorioDacte(const TDadosDacte& d);

} // namespace cte

#pragma once

// The credit bureau's XML answer, read into what the query window shows. Dates come as
// "yyyymmdd" (a birth date also as "dmmyyyy"), money as whole centavos.
//
// The answer is outside data: it is read without network access, DTD or entity expansion and
// within a size limit. An answer that is not the bureau's (no `RESPOSTA` under the document
// element) is a failure, never a clean record. Each section has three outcomes: absent from the
// answer (nothing on record), read, or present but unreadable (a date or number that does not
// convert); the rows read before the fault stay.

#include "platform/core/Decimal.h"
#include "platform/core/Failure.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tulvar::receivables {

class FalhaRespostaSPC : public Failure {
public:
    using Failure::Failure;
};

// The largest answer taken: a bureau answer is a few kilobytes.
inline constexpr qsizetype kTamanhoMaximoRespostaSPC = 2 * 1024 * 1024;

enum class EstadoSecaoSPC { Ausente, Lida, Ilegivel };

template <class Linha> struct SecaoSPC {
    EstadoSecaoSPC estado = EstadoSecaoSPC::Ausente;
    QList<Linha> linhas;
};

struct DebitoSPC { // tabela
    QString Informante;
    QDate debito;
    QDate disponivel;
    QString contrato;
    Decimal valor;
};
struct ConsultaAnteriorSPC { // tabela2
    QString tipo;
    QString Informante;
    QDate data;
};
struct DesabonoSPC { // desabonos
    QString tipo;
    QDate data;
    QString credor;
    Decimal valor;
};
struct ChequeCCFSPC { // chequesCCF
    QString Banco;
    QString agencia;
    QDate ultimo;
    QString quantidade; // the returns count (person answers only)
};
struct ChequeSustadoSPC { // chequessustados
    QString Banco;
    QString agencia;
    QString conta;
    QString informante;
    QString chequeinicial;
    QString chequefinal;
    QString motivo;
    QDate data;
};

// The labels of the two syntheses, as they are shown (empty when not found or not readable).
struct SinteseSPC {
    QString nome; // person's name or company name
    QString documento;
    QString nascimento; // person
    QString titulo;
    QString mae;
    QString inscricao; // company
    QString fantasia;
    QString endereco;
    QString cidadeEstado;
    QString bairro;
    QString cep;
    QString fundacao;
    QString condicao;
    QString ramo;
    QString segmento;
};

// The company's negative-record totals, each label on its own.
struct TotaisDesabonosSPC {
    QString quantidade;
    QString deData;
    QString ateData;
    QString valor; // "#,##0.00"
};

struct RespostaSPC {
    bool recusada = false; // STATUS-RESPOSTA "9"
    QString mensagem;      // MENSAGEM-RESPOSTA
    SinteseSPC sintese;
    SecaoSPC<DebitoSPC> debitos;
    SecaoSPC<ConsultaAnteriorSPC> anteriores;
    SecaoSPC<ChequeCCFSPC> ccf;
    int devolucoesCCF = 0; // person: the sum of the returns counts read
    SecaoSPC<DesabonoSPC> desabonos;
    TotaisDesabonosSPC totais;
    SecaoSPC<ChequeSustadoSPC> sustados;
};

// "yyyymmdd" (convertedata, convertedata3) and the seven-character "dmmyyyy" (convertedata2).
std::optional<QDate> convertedata(const QString& texto);
std::optional<QDate> convertedata2(const QString& texto);

// leXml and LeXmlPessoaJuridica. Throw FalhaRespostaSPC when the bytes are not a well-formed
// bureau answer within the limits.
RespostaSPC LeRespostaPessoaSPC(const QByteArray& xml);
RespostaSPC LeRespostaEmpresaSPC(const QByteArray& xml);

// A summary line: its text and whether it is shown in red.
struct LinhaResumoSPC {
    QString texto;
    bool vermelho = false;
};
inline constexpr const char* kNadaConstaSPC = "NADA CONSTA";
inline constexpr const char* kIlegivelSPC = "NÃO FOI POSSÍVEL LER";
// The line of a section: `encontrado` (e.g. "3 Pendencias") when it read rows; "NADA CONSTA"
// when it is absent or read none; "NÃO FOI POSSÍVEL LER" when unreadable.
LinhaResumoSPC LinhaResumo(EstadoSecaoSPC estado, qsizetype linhas, const QString& encontrado);

} // namespace tulvar::receivables

#pragma once

#include <QList>
#include <QString>

// The rows of the reference tables, as the program carries them: the system's own lists
// (document, loss and prescription types, statuses, units, the first fiscal profile) and the
// published code tables embedded as resources (IBGE municipalities, BACEN countries, CFOP, CEST),
// already in the form the tables keep them.
namespace tulvar::seed {

// A row of a code table of the controlled-medicine book or of a status table: its key (or
// status code), its text and, for the medicine book, the code the health agency's messages use.
struct Codigo {
    int codigo;
    QString texto;
    int valor;
};

struct Unidade {
    QString un;
    QString nome;
};

struct Pais {
    int codigo; // BACEN code as NF-e uses it (Brazil 1058)
    QString nome;
};

struct Cidade {
    int codigoEstado; // IBGE state code, 11 to 53
    QString siglaEstado;
    QString nomeUf;       // capitals without accents
    QString codigoCidade; // IBGE seven-digit code
    QString nomeCidade;   // capitals without accents, an apostrophe written as a blank
};

struct Cfop {
    int cfop;
    QString descricao; // in capitals
};

// One row per NCM code or prefix that a CEST covers; `ncm` is a null QString for a CEST that
// names none.
struct Cest {
    QString cest;
    QString ncm;
    QString descricao;
};

// The first fiscal profile: the sale of goods bought from third parties, untaxed.
struct PerfilFiscal {
    int codigo;
    int cfop;
    QString descricaoCfop;
    QString cstIcms, descricaoIcms;
    QString cstIpi, descricaoIpi;
    QString cstPis, descricaoPis;
    QString cstCofins, descricaoCofins;
};

const QList<Codigo>& TiposDocumento();   // key PK, DOCUMENTO, VALOR
const QList<Codigo>& TiposPerda();       // key CODIGO, PERDA, VALOR
const QList<Codigo>& TiposReceita();     // key CODIGO, RECEITA, VALOR
const QList<Codigo>& SituacoesOs();      // CODIGO, SITUACAO (valor unused)
const QList<Codigo>& SituacoesServico(); // CODIGO, SITUACAO (valor unused)
const QList<Unidade>& UnidadesMedida();  // in the order they are added
const PerfilFiscal& PerfilVenda();
// The whole numbers the numbers table holds: 1 to this.
constexpr int kMaiorNumero = 99999;

// The published tables, read once from the program's resources. A damaged resource throws
// std::runtime_error naming the file and line.
const QList<Pais>& Paises();
const QList<Cidade>& Cidades();
const QList<Cfop>& Cfops();
const QList<Cest>& Cests();

} // namespace tulvar::seed

#pragma once

// The customer register's rules, callable without its window.

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// This station's customer settings (a station without a row reads every one as false).
struct ParametrosCliente {
    bool obriga_cpf_cnpj = false;
    bool pedir_senha_para_alterar = false;
    bool obriga_endereco = false;
    bool obriga_telefone = false;
};
ParametrosCliente LeParametrosCliente(tulvar::db::Connection& conexao, int estacao);

// The text without the given characters, trimmed: what "empty" means for a masked field.
QString SemCaracteres(const QString& texto, const QString& caracteres);

// What the save checks look at, as the record page shows it.
struct GravacaoCliente {
    bool adicionando = false;
    QString pessoa; // "F", "J"
    QString cpf, cnpj, rg, nome;
    QString endereco, numero, bairro, cep;
    QString estado, cidade; // the texts the lists show
    QString telefone, celular;
    QString pais; // the country shown
};

// A refused save: the warning (empty when the user answered No to a question) and the control
// that takes the focus.
struct RecusaGravacao {
    QString mensagem;
    QString foco;
};

// The save checks in their order. `confirmaCpfRepetido` is asked (only while adding) whether to
// go on with a CPF that another customer has; false stops the save.
std::optional<RecusaGravacao> ChecaGravacaoCliente(const ParametrosCliente& p, const GravacaoCliente& g,
                                                   const std::function<bool()>& confirmaCpfRepetido);

// A CPF or CNPJ (as shown, with its literals) that a customer other than `excluido` holds.
bool CpfCadastrado(tulvar::db::Connection& conexao, const QString& cpf, std::optional<qint64> excluido);
bool CnpjCadastrado(tulvar::db::Connection& conexao, const QString& cnpj, std::optional<qint64> excluido);

// The search key of the column Cnpj: the 14 digits typed, written with the stored literals.
QString ChaveCnpjPesquisa(const QString& digitos);

// The first street (`coluna` "endereco") or neighbourhood ("bairro") of `enderecos` that begins
// with the typed text, in alphabetical order; empty when none.
QString CompletaEndereco(tulvar::db::Connection& conexao, const QString& coluna, const QString& digitado);

// The next contract renewal: 12 months on, the day kept (29 February becomes 28 February).
QDate ProximaRenovacao(const QDate& atual);
// A renewal of the customer made in the calendar month of `hoje`.
bool RenovadoNoMes(tulvar::db::Connection& conexao, qint64 cliente, const QDate& hoje);
// Appends the renewal row, committed by itself.
void GravaRenovacao(tulvar::db::Connection& conexao, qint64 cliente, const QDate& hoje, const QDate& nova);

// A CPF or CNPJ as shown whose digits are there but fail the check digits (an empty one passes).
bool CpfInvalido(const QString& mostrado);
bool CnpjInvalido(const QString& mostrado);

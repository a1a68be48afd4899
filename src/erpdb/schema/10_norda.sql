-- Schema NORDA: what the whole ERP shares across its modules (error texts, besides the session
-- rows, key lists and company context that every connection has).
--
-- NORDA.CLAUSULA_IN (CHAVE NUMBER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000)) and
-- NORDA.NORDA_SESSION (NAME VARCHAR2(100), C_VALUE VARCHAR2(4000), N_VALUE NUMBER) are not declared
-- here: the server creates them for each connection, private to its session, so that key lists and
-- host session rows of one terminal are never seen by another.

-- Operator texts for server errors. The error package looks a message up here by its key (an
-- error code such as ORA-00001, an application error number or a constraint name) and falls back
-- to the server text when no row matches.
CREATE TABLE NORDA.MENSAGEM_ERRO (
    CHAVE                           VARCHAR2(100)   NOT NULL,
    MENSAGEM                        VARCHAR2(4000),
    CONSTRAINT PK_MENSAGEM_ERRO PRIMARY KEY (CHAVE)
);
COMMENT ON TABLE NORDA.MENSAGEM_ERRO IS 'Operator texts shown in place of server error messages, by error code or constraint name';

"""The outcome of a check of generated names against a reference, as the reference tests print it."""


def report(test, failures, count):
    """Prints the first 20 failures and the count line of `test`; the exit status: 1 on any."""
    for failure in failures[:20]:
        print("FAIL:", failure)
    print(f"{test}: {len(failures)} differences in {count} names")
    return 1 if failures else 0
